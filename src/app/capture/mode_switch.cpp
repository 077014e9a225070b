#include "app/capture/mode_switch.h"

#include "platform/video_device.h"
#include "platform/windows.h"

#include <QHash>
#include <QPointer>

namespace app {

namespace {
// The window each maker made last through a switch: a window made this way is the only
// window of its kind, so "is it loaded" is a question about that window.
QHash<void*, QPointer<platform::Window>>& madeWindows() {
    static QHash<void*, QPointer<platform::Window>> windows;
    return windows;
}
} // namespace

void switchCaptureWindow(platform::Window* current, platform::Window* (*makeOther)()) {
    void* key = reinterpret_cast<void*>(makeOther);
    QPointer<platform::Window>& other = madeWindows()[key];
    if (!other || !other->isLoaded()) {
        platform::Window* made = makeOther();
        if (!made)
            return;
        // A camera opens for one reader at a time: the leaving window lets go of it before
        // the other window switches its own video on.
        for (platform::VideoDevice* video : current->findChildren<platform::VideoDevice*>())
            video->stop();
        other = made;
        platform::loadWindowModeless(made);
    }
    platform::closeWindow(current);
}

} // namespace app
