#pragma once
// Pictures as the bytes of their file, and their decoding for drawing.
#include <QByteArray>
#include <QImage>

namespace platform {

// A picture held as the bytes of its file (JPEG, PNG, BMP, ...).
using PictureBytes = QByteArray;

// Decodes picture bytes; empty or broken bytes give a null image, never a crash.
QImage pictureFromBytes(const PictureBytes& bytes);

// Decodes picture bytes into image, reusing its memory when it is not shared and the picture
// has its size and format (a run of same-sized photos then allocates nothing); empty or
// broken bytes leave a null image. Gives false for them.
bool readPictureInto(const PictureBytes& bytes, QImage& image);

// True when the bytes hold a picture that can be decoded.
bool isPicture(const PictureBytes& bytes);

// Encodes an image as JPEG (quality 92), the format of every picture the program makes.
PictureBytes pictureBytesOf(const QImage& image);

} // namespace platform
