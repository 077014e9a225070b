#include "app/windows.h"

namespace app {

// Not built yet.
platform::Window* makeCardSheetWindow() {
    return nullptr;
}

} // namespace app
