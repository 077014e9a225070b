/*
 * Makes a new roster capture window; the direct window's mode switch calls it.
 */
#include "app/capture/roster_capture_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeRosterCaptureWindow() {
    return new RosterCaptureWindow;
}

} // namespace app
