#include "app/windows.h"

namespace app {

// Not built yet.
platform::Window* makeCardDesignerWindow() {
    return nullptr;
}

} // namespace app
