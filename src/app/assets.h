#pragma once
// The built-in pictures of the program.
#include "platform/pictures.h"

#include <QIcon>

namespace app::assets {

// The default capture picture (372 x 238 JPEG).
platform::PictureBytes defaultCapturePicture();
// The capture windows' background (800 x 600 JPEG).
platform::PictureBytes windowBackgroundPicture();
// The built-in card background (1024 x 707 JPEG).
platform::PictureBytes defaultCardBackground();
// The photo frame's placeholder (261 x 319 JPEG).
platform::PictureBytes photoFramePlaceholder();
// The program icon in all its sizes.
QIcon programIcon();

} // namespace app::assets
