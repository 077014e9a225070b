#pragma once
// Pictures as the bytes of their file, and their decoding for drawing.
#include <QByteArray>
#include <QImage>

namespace platform {

// A picture held as the bytes of its file (JPEG, PNG, BMP, ...).
using PictureBytes = QByteArray;

// Why picture bytes give no picture.
enum class PictureFault {
    None,
    NotAPicture, // empty, or no picture format that can be read
    Incomplete,  // the file ends before its picture does, or its picture data is damaged
    TooLarge,    // more pixels than any photo or card background needs
};

// The most pixels a picture may have: a 48-megapixel phone photo and an A4 page scanned at
// 600 dpi (35 megapixels) pass, and decoded at 4 bytes a pixel it takes at most 200 MB. A
// header that claims more is refused before anything is decoded.
constexpr qint64 kMaxPicturePixels = 50'000'000;

// Decodes picture bytes; empty, broken, incomplete or too large bytes give a null image, never
// a crash. fault, when given, says why there is no picture.
QImage pictureFromBytes(const PictureBytes& bytes, PictureFault* fault = nullptr);

// Decodes picture bytes into image, reusing its memory when it is not shared and the picture
// has its size and format (a run of same-sized photos then allocates nothing); bytes that give
// no picture leave a null image. Gives false for them, with the reason in fault when given.
bool readPictureInto(const PictureBytes& bytes, QImage& image, PictureFault* fault = nullptr);

// The size that the bytes' picture declares, read from its header alone; invalid when they
// declare none.
QSize declaredPictureSize(const PictureBytes& bytes);

// True when the bytes hold a picture that can be decoded.
bool isPicture(const PictureBytes& bytes);

// Encodes an image as JPEG (quality 92), the format of every picture the program makes.
PictureBytes pictureBytesOf(const QImage& image);

} // namespace platform
