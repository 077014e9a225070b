/*
 * Creates an unparented settings window and hands back its pointer.
 */
#include "app/settings/settings_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeSettingsWindow() {
    return new SettingsWindow;
}

} // namespace app
