#pragma once
// A picture file that the operator chose in the open-picture dialog: read and decoded whole,
// or refused with the reason said plainly.
#include "platform/pictures.h"

#include <QString>

namespace app::store {

struct PictureFile {
    platform::PictureBytes bytes; // the file as it is
    QImage picture;               // null when the file is refused
};

// Reads and decodes the file at path. When it cannot be used (unreadable, not a picture,
// incomplete, too large) the operator is told why, with unchanged (such as "图片没有载入")
// saying what stays as it was, and the picture is null.
PictureFile readChosenPicture(const QString& path, const QString& unchanged);

} // namespace app::store
