/*
 * Returns a newly allocated card designer as a platform::Window.
 */
#include "app/cards/card_designer_window.h"
#include "app/windows.h"

namespace app {

platform::Window* makeCardDesignerWindow() {
    return new CardDesignerWindow;
}

} // namespace app
