#pragma once
// Makers of the program's windows, so that each window can open the others without knowing
// their classes. Each window's own folder defines its maker.
namespace platform {
class Window;
}

namespace app {

platform::Window* makeDirectCaptureWindow();
platform::Window* makeRosterCaptureWindow();
platform::Window* makeRecordsWindow();
platform::Window* makeCardDesignerWindow();
platform::Window* makeCardSheetWindow();
platform::Window* makeSettingsWindow();

// Loads a tool window modally; returns when it has been closed. Nothing happens for a window
// that this build does not have yet.
void openToolWindow(platform::Window* (*maker)());

} // namespace app
