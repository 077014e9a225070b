#pragma once
// The program's start, its class list and stored settings, and its end.
#include <QStringList>

#include <functional>

namespace platform {
class Recordset;
class Window;
} // namespace platform

namespace app {

// Empties the class list, registers the exit routine, loads the start window, runs the event
// loop until no window is left and gives the exit code 0. startWindow makes the start window
// (the direct capture window in the program).
int startProgram(const std::function<platform::Window*()>& startWindow);

// The class names of key "班级" of section "sys" of the program folder's "sys.ini", cut at
// every "，" and kept unchanged; replaces classList.
void readClassList();
QStringList classNamesOf(const QString& storedValue);

// Copies "名称", "年1", "年2", "编号前缀" of the settings recordset's current row into
// loadedSettings. False when the recordset could not be read.
bool readStoredSettings(platform::Recordset& settings);

} // namespace app
