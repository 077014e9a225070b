/*
 * Makes picture files in memory for tests of picture loading. Most formats are produced by
 * encoding the same seeded noise picture through QImageWriter into a byte buffer, while the GIF
 * comes from stored bytes. Two further helpers patch JPEG bytes directly: one rewrites the size in
 * the frame header, the other inserts an APP1 segment holding a second JPEG.
 */
#include "picture_files.h"

#include "capture_support.h"
#include "test_support.h"

#include <QBuffer>
#include <QImageWriter>

namespace testing {

namespace {

// Progressive scan only has an effect on JPEG. A failed encode aborts the test process through
// qFatal.
QByteArray encoded(const QImage& image, const QByteArray& format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write a %s picture", format.constData());
    return bytes;
}

// Made by ImageMagick (Qt writes no GIF): 24 x 16 random pixels in 8 colours.
const char kGif[] =
    "47494638396118001000f20000483c3fba484345c23dc4be3a3a4bb5ba3ebebcbbbd47c5ba21f904000000"
    "00002c00000000180010000003bf183767024114032639a7904100091f957d45b30c46739544c15252aa94"
    "8f200c856010c66007864240c1b87c868f08c5d5021c78b7000a173c00061e80537a253c004bc1412005b9"
    "00358ca787cab804ad8b5501bce906445f2b07b263260e4040604325414307446e640652390e1920105"
    "80e0c965a387a2e25155f0d35655e057829060ea33d1501603d05104345291e36181c8858723903781504"
    "be641701a31d68140c423b0fc81b3110ae6039196012200c6864967089523c2eb60109003b";

} // namespace

// Every format except the GIF encodes the same noise picture (300 x 200, seed 1), so repeated
// calls give equal bytes. "progressive jpeg" maps to the jpeg writer with progressive scan, and
// any other string goes to QImageWriter as the format name.
QByteArray pictureFile(const QByteArray& format) {
    if (format == "gif")
        return QByteArray::fromHex(kGif);
    const QImage noise = noisePicture(300, 200);
    if (format == "progressive jpeg")
        return encoded(noise, "jpeg", true);
    return encoded(noise, format);
}

QByteArray jpegClaimingSize(const QByteArray& jpeg, int width, int height) {
    QByteArray bytes = jpeg;
    // The frame header (SOF0 or SOF2): marker, length, precision, height, width.
    qsizetype at = bytes.indexOf("\xFF\xC0");
    if (at < 0)
        at = bytes.indexOf("\xFF\xC2");
    if (at < 0)
        qFatal("no frame header in the JPEG");
    bytes[at + 5] = char(height >> 8);
    bytes[at + 6] = char(height & 0xFF);
    bytes[at + 7] = char(width >> 8);
    bytes[at + 8] = char(width & 0xFF);
    return bytes;
}

QByteArray jpegWithThumbnail() {
    const QByteArray thumbnail = makeJpeg(32, 24, Qt::red);
    // The explicit length of 6 keeps both NUL bytes of the Exif identifier.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumbnail;
    // The segment length counts its own 2 bytes plus the payload but not the marker: a 100-byte
    // payload gives 102.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1");
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    QByteArray jpeg = pictureFile("jpeg");
    return jpeg.insert(2, segment); // right after the start marker
}

} // namespace testing
