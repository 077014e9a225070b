#pragma once
// Helpers for tests of the card designer: opening and closing the real window, dragging its
// controls with the mouse, and looking at the settings file as it lies on disk.
#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;
class QMainWindow;

namespace testing {

// Loads the card designer modelessly (its creation handler runs) and returns it.
QPointer<QMainWindow> openCardDesigner();
// Closes the window (its closing handler runs) and lets it be deleted.
void closeCardDesigner(QPointer<QMainWindow>& window);

// Presses the left button in the middle of item, moves the pointer by offset in two steps and
// releases it there.
void dragWithMouse(QWidget* item, QPoint offset);

// Clicks (press and release) at point of widget with the left button.
void clickAt(QWidget* widget, QPoint point);

// The settings file decoded from GB18030; the empty text when it is missing.
QString settingsFileText(const QString& folder);

} // namespace testing
