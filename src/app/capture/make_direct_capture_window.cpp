/*
 * Makes a new direct capture window; the roster window's mode switch calls it.
 */
#include "app/capture/direct_capture_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeDirectCaptureWindow() {
    return new DirectCaptureWindow;
}

} // namespace app
