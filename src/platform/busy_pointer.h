#pragma once
// The busy (wait) pointer over every window of the program while a step that may keep the
// window frozen runs: it is shown when the guard is made and goes with the guard.
#include <QGuiApplication>

namespace platform {

class BusyPointer {
  public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace platform
