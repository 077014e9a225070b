#include "app/windows.h"

namespace app {

// Not built yet.
platform::Window* makeRosterCaptureWindow() {
    return nullptr;
}

} // namespace app
