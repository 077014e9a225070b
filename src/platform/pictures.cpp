#include "platform/pictures.h"

#include "platform/picture_ends.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

// Qt's own limit on the memory of one decoded picture, as a last guard for the formats whose
// pixels take more than 4 bytes.
constexpr int kAllocationLimitMegabytes = 256;

// A reader over bytes held in buffer.
void prepareReader(QImageReader& reader, QBuffer& buffer, const PictureBytes& bytes) {
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    // Nearly every picture of the program is a JPEG: naming it spares asking every format.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        reader.setFormat("jpeg");
}

bool isTooLarge(QSize size, QImage::Format format) {
    const qint64 pixels = qint64(size.width()) * size.height();
    const int bitsPerPixel =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 decodedBytes = pixels * std::max(bitsPerPixel, 8) / 8;
    return pixels > kMaxPicturePixels || decodedBytes > qint64(kAllocationLimitMegabytes) << 20;
}

} // namespace

QImage pictureFromBytes(const PictureBytes& bytes, PictureFault* fault) {
    QImage image;
    readPictureInto(bytes, image, fault);
    return image;
}

bool readPictureInto(const PictureBytes& bytes, QImage& image, PictureFault* fault) {
    const auto refuse = [&](PictureFault why) {
        image = QImage();
        if (fault)
            *fault = why;
        return false;
    };
    if (fault)
        *fault = PictureFault::None;
    if (bytes.isEmpty())
        return refuse(PictureFault::NotAPicture);
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    QBuffer buffer;
    QImageReader reader;
    prepareReader(reader, buffer, bytes);
    reader.setAutoTransform(true);
    // The header alone tells the size: a picture too large is refused before its pixels take
    // the memory, and one whose header cannot be read is no picture at all.
    const QSize size = reader.size();
    if (size.isValid() && isTooLarge(size, reader.imageFormat()))
        return refuse(PictureFault::TooLarge);
    if (size.isValid() && !pictureIsWhole(bytes, reader.format()))
        return refuse(PictureFault::Incomplete);
    if (!reader.read(&image))
        return refuse(size.isValid() ? PictureFault::Incomplete : PictureFault::NotAPicture);
    return true;
}

QSize declaredPictureSize(const PictureBytes& bytes) {
    QBuffer buffer;
    QImageReader reader;
    prepareReader(reader, buffer, bytes);
    return reader.size();
}

bool isPicture(const PictureBytes& bytes) {
    return !pictureFromBytes(bytes).isNull();
}

PictureBytes pictureBytesOf(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what is see-through shows as white, as on paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        flat.save(&buffer, "JPEG", 92);
    } else {
        image.save(&buffer, "JPEG", 92);
    }
    return bytes;
}

} // namespace platform
