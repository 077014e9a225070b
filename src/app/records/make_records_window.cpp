/*
 * Creates an unparented records window and hands back its pointer.
 */
#include "app/records/records_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeRecordsWindow() {
    return new RecordsWindow;
}

} // namespace app
