#pragma once
// The two capture windows take each other's place: the other one is loaded (not modally)
// unless it is loaded already, then the current one closes. The program goes on with the
// other window; the capture state of both stays in the program-wide state. The current
// window's live video stops before the other window starts its own, since a camera serves
// one reader at a time.
namespace platform {
class Window;
}

namespace app {

// Does nothing while makeOther gives no window (that window is not part of this build).
void switchCaptureWindow(platform::Window* current, platform::Window* (*makeOther)());

} // namespace app
