#include "app/assets.h"

#include "platform/files.h"

// The pictures are compiled into the static app library, whose resource object the linker
// drops unless something asks for it: register it before the first read.
static void registerAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace app::assets {

namespace {
void ensureRegistered() {
    static const bool registered = (registerAssets(), true);
    Q_UNUSED(registered);
}

platform::PictureBytes resource(const char* name) {
    ensureRegistered();
    return platform::readFileBytes(QStringLiteral(":/assets/") + QString::fromLatin1(name));
}
} // namespace

platform::PictureBytes defaultCapturePicture() {
    return resource("default_capture.jpg");
}
platform::PictureBytes windowBackgroundPicture() {
    return resource("window_background.jpg");
}
platform::PictureBytes defaultCardBackground() {
    return resource("card_background.jpg");
}
platform::PictureBytes photoFramePlaceholder() {
    return resource("photo_placeholder.jpg");
}

QIcon programIcon() {
    ensureRegistered();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icon/veltrino-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace app::assets
