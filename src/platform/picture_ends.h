#pragma once
// Whether a picture file holds all of its picture. A file cut short (a copy or a download that
// did not finish) still decodes in some formats: JPEG, BMP and GIF readers give the part they
// found and fill the rest with grey or nothing, without an error.
#include <QByteArray>

namespace platform {

// False when the bytes of a picture of format (as QImageReader names it) end before the
// picture that is decoded from them (the first of a GIF's frames) does. Formats whose reader
// refuses a file cut short themselves (PNG, ICO) count as whole here.
bool pictureIsWhole(const QByteArray& bytes, const QByteArray& format);

} // namespace platform
