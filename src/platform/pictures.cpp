#include "platform/pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace platform {

namespace {
// Pictures larger than this many megapixels are refused rather than decoded: a broken or
// hostile file must not take all the memory.
constexpr int kMaxAllocationMegabytes = 512;
} // namespace

QImage pictureFromBytes(const PictureBytes& bytes) {
    QImage image;
    readPictureInto(bytes, image);
    return image;
}

bool readPictureInto(const PictureBytes& bytes, QImage& image) {
    if (bytes.isEmpty()) {
        image = QImage();
        return false;
    }
    QImageReader::setAllocationLimit(kMaxAllocationMegabytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Nearly every picture of the program is a JPEG: naming it spares asking every format.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        reader.setFormat("jpeg");
    reader.setAutoTransform(true);
    if (!reader.read(&image)) {
        image = QImage();
        return false;
    }
    return true;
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
