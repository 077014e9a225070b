#pragma once
// Picture files as an operator may come by them: whole files of every format the open-picture
// dialog offers, files cut short by a copy or a download that did not finish, and a small JPEG
// whose header claims a huge picture.
#include <QByteArray>

namespace testing {

// A whole file of format ("jpeg", "progressive jpeg", "png", "bmp", "gif") showing random
// pixels, made by a real encoder: 300 x 200 pixels, the GIF 24 x 16.
QByteArray pictureFile(const QByteArray& format);

// The JPEG with the size in its frame header replaced by width x height: a file of a few
// kilobytes whose decoding would take width x height pixels of memory.
QByteArray jpegClaimingSize(const QByteArray& jpeg, int width, int height);

// A JPEG whose APP1 segment (where cameras keep their thumbnail) holds a whole small JPEG,
// end marker and all, before the picture itself.
QByteArray jpegWithThumbnail();

} // namespace testing
