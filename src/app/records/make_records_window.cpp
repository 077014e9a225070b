#include "app/windows.h"

namespace app {

// Not built yet.
platform::Window* makeRecordsWindow() {
    return nullptr;
}

} // namespace app
