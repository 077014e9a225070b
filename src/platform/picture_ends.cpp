#include "platform/picture_ends.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

unsigned byteAt(const QByteArray& bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]);
}

unsigned littleEndian16(const QByteArray& bytes, qsizetype at) {
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype at) {
    return littleEndian16(bytes, at) | quint32(littleEndian16(bytes, at + 2)) << 16;
}

// A JPEG ends with its EOI marker. Segments are skipped by their lengths (an EXIF thumbnail
// inside one has an EOI of its own), and the coded data after each SOS by its markers: in it a
// 0xFF byte is followed by 0x00 or a restart marker, anything else starts the next segment.
bool jpegIsWhole(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    qsizetype at = 2; // after SOI
    while (true) {
        // The next marker; stray bytes before it are skipped, as decoders do.
        const void* marker = at < size ? std::memchr(data + at, 0xFF, size - at) : nullptr;
        if (!marker)
            return false;
        at = static_cast<const char*>(marker) - data;
        while (at < size && byteAt(bytes, at) == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const unsigned code = byteAt(bytes, at++);
        if (code == 0xD9) // EOI
            return true;
        if (code == 0x00 || code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7))
            continue; // no length follows
        if (at + 2 > size)
            return false;
        const qsizetype length = qsizetype(byteAt(bytes, at)) << 8 | byteAt(bytes, at + 1);
        if (length < 2)
            return true; // not a JPEG that can be judged; its decoder has had its say
        at += length;
        if (at > size)
            return false;
        if (code != 0xDA) // SOS: the coded data follows
            continue;
        while (true) {
            const void* next = at < size ? std::memchr(data + at, 0xFF, size - at) : nullptr;
            if (!next)
                return false;
            const qsizetype ff = static_cast<const char*>(next) - data;
            if (ff + 1 >= size)
                return false;
            const unsigned following = byteAt(bytes, ff + 1);
            if (following == 0x00 || (following >= 0xD0 && following <= 0xD7)) {
                at = ff + 2;
                continue;
            }
            at = ff;
            break;
        }
    }
}

// A BMP's rows, each padded to four bytes, start at the offset its file header gives; a
// compressed one gives the size of its data.
bool bmpIsWhole(const QByteArray& bytes) {
    if (bytes.size() < 26)
        return false;
    const quint32 offset = littleEndian32(bytes, 10);
    const quint32 headerSize = littleEndian32(bytes, 14);
    qint64 width = 0, height = 0, bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) { // OS/2 1.x
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
        bitsPerPixel = littleEndian16(bytes, 24);
    } else {
        if (bytes.size() < 38)
            return false;
        width = qint32(littleEndian32(bytes, 18));
        height = qint32(littleEndian32(bytes, 22));
        bitsPerPixel = littleEndian16(bytes, 28);
        compression = littleEndian32(bytes, 30);
        imageSize = littleEndian32(bytes, 34);
    }
    constexpr qint64 kUncompressed = 0, kBitFields = 3, kAlphaBitFields = 6;
    qint64 dataSize = imageSize;
    if (compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields)
        dataSize = (std::abs(width) * bitsPerPixel + 31) / 32 * 4 * std::abs(height);
    return qint64(offset) + dataSize <= bytes.size();
}

// A GIF's first image ends with the empty sub-block after its data; the blocks before it are
// extensions, each a run of sub-blocks.
bool gifIsWhole(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    if (size < 13)
        return false;
    const auto colourTableSize = [](unsigned flags) {
        return (flags & 0x80) ? qsizetype(3) << ((flags & 0x07) + 1) : qsizetype(0);
    };
    qsizetype at = 13 + colourTableSize(byteAt(bytes, 10));
    const auto skipSubBlocks = [&] {
        while (at < size) {
            const unsigned length = byteAt(bytes, at++);
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    while (at < size) {
        const unsigned block = byteAt(bytes, at);
        if (block == 0x21) { // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return false;
        } else if (block == 0x2C) { // image: descriptor, colour table, code size, data
            if (at + 10 > size)
                return false;
            at += 10 + colourTableSize(byteAt(bytes, at + 9)) + 1;
            return skipSubBlocks();
        } else {
            return true; // a trailer before any image, or a block its decoder has judged
        }
    }
    return false;
}

} // namespace

bool pictureIsWhole(const QByteArray& bytes, const QByteArray& format) {
    if (format == "jpeg" || format == "jpg")
        return jpegIsWhole(bytes);
    if (format == "bmp")
        return bmpIsWhole(bytes);
    if (format == "gif")
        return gifIsWhole(bytes);
    return true;
}

} // namespace platform
