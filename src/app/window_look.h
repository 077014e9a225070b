#pragma once
// What the program's windows share in their looks and their class boxes.
class QComboBox;
class QWidget;

namespace app {

// The built-in window background picture, stretched over the whole window at its present
// size; transparent labels and the central area show it through.
void showWindowBackground(QWidget* window);

// Fills a class box with the program's class list and shows its first class (none when the
// list is empty).
void fillClassBox(QComboBox* box);

} // namespace app
