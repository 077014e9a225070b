/*
 * Opens a tool window from its maker; a null window opens nothing.
 */
#include "app/windows.h"

#include "platform/windows.h"

namespace app {

void openToolWindow(platform::Window* (*maker)()) {
    if (platform::Window* window = maker())
        platform::loadWindowModal(window);
}

} // namespace app
