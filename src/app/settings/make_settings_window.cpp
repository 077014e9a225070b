#include "app/windows.h"

namespace app {

// Not built yet.
platform::Window* makeSettingsWindow() {
    return nullptr;
}

} // namespace app
