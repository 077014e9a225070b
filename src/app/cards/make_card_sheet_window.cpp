/*
 * Returns a newly allocated card sheet window as a platform::Window.
 */
#include "app/cards/card_sheet_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeCardSheetWindow() {
    return new CardSheetWindow;
}

} // namespace app
