#pragma once
// The card background file "background" in the program folder: the whole picture file of the
// card designer's layout background.
#include "platform/pictures.h"

#include <QString>

namespace app::store {

// programFolder + "/background".
QString backgroundFilePath();

// A background counts as absent when its bytes, taken as a text, are the empty text: the file
// is missing, empty or begins with a zero byte.
bool isBackgroundPresent(const platform::PictureBytes& bytes);

// The background file's bytes when present, else the empty byte block.
platform::PictureBytes readBackgroundIfPresent();

// Creates or replaces the file; false with a reason on failure.
bool writeBackground(const platform::PictureBytes& bytes, QString* error = nullptr);

} // namespace app::store
