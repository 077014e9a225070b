/*
 * Splits a settings file's bytes into lines and finds how it was encoded, and builds new lines the
 * same way. splitLines takes the encoding from a leading byte order mark, or from whether the text
 * is valid UTF-8, with GB18030 when neither holds. It then cuts the body at each line feed and
 * keeps each line's exact bytes, its end size and its decoded text. It also records whether any
 * line ends in CR LF and whether any holds a zero. makeLine and endLine read that encoding and
 * crlf back, so added lines match the file, and bytes() joins the mark and the lines unchanged.
 */
#include "platform/ini_lines.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform::ini {

namespace {

// The byte order marks, tried in this order by splitLines; the one found is kept in mark so that
// bytes() writes it back.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// True for a file in UTF-8 without a byte order mark, as Linux editors (and newer Notepads)
// save it: non-ASCII text that is valid UTF-8. Chinese text in GBK practically never is.
bool isPlainUtf8(const QByteArray& bytes) {
    // Only bytes at or above 0x80 can tell UTF-8 from GB18030. A file of ASCII alone stays
    // Gb18030, so a value with other characters written into it later is encoded in GB18030.
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return false; // the same bytes either way
    // A stateless decoder over the whole file: hasError is true as soon as any byte sequence is
    // not valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

QStringDecoder decoderFor(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8WithoutMark:
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    case Encoding::Utf16Le:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    case Encoding::Utf16Be:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    case Encoding::Gb18030:
        break;
    }
    return QStringDecoder("GB18030", QStringDecoder::Flag::Stateless);
}

QStringEncoder encoderFor(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8WithoutMark:
        return QStringEncoder(QStringEncoder::Utf8);
    case Encoding::Utf16Le:
        return QStringEncoder(QStringEncoder::Utf16LE);
    case Encoding::Utf16Be:
        return QStringEncoder(QStringEncoder::Utf16BE);
    case Encoding::Gb18030:
        break;
    }
    return QStringEncoder("GB18030");
}

// The character of the code unit at offset (one byte, or two in UTF-16).
char16_t unitAt(const QByteArray& body, qsizetype offset, Encoding encoding) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(body[i]); };
    if (encoding == Encoding::Utf16Le)
        return static_cast<char16_t>(byte(offset) | byte(offset + 1) << 8);
    if (encoding == Encoding::Utf16Be)
        return static_cast<char16_t>(byte(offset) << 8 | byte(offset + 1));
    return byte(offset);
}

} // namespace

// Text and end are encoded together, and endSize comes from encoding the end alone: CR LF takes 2
// bytes in UTF-8 or GB18030 and 4 in UTF-16.
Line Lines::makeLine(const QString& text) const {
    Line line;
    line.text = text;
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringEncoder encoder = encoderFor(encoding);
    line.bytes = encoder.encode(text + end);
    const QByteArray endBytes = encoder.encode(end);
    line.endSize = static_cast<int>(endBytes.size());
    return line;
}

// A line that already has an end is left as it is; only a last line without one gets one, so that
// a line appended after it does not run into it.
void Lines::endLine(Line& line) const {
    if (line.endSize > 0)
        return;
    const Line empty = makeLine(QString());
    line.bytes += empty.bytes;
    line.endSize = empty.endSize;
}

QByteArray Lines::bytes() const {
    QByteArray all = mark;
    for (const Line& line : lines)
        all += line.bytes;
    return all;
}

Lines splitLines(const QByteArray& bytes) {
    Lines file;
    if (bytes.startsWith(kUtf8Bom)) {
        file.encoding = Encoding::Utf8;
        file.mark = kUtf8Bom;
    } else if (bytes.startsWith(kUtf16LeBom)) {
        file.encoding = Encoding::Utf16Le;
        file.mark = kUtf16LeBom;
    } else if (bytes.startsWith(kUtf16BeBom)) {
        file.encoding = Encoding::Utf16Be;
        file.mark = kUtf16BeBom;
    } else if (isPlainUtf8(bytes)) {
        file.encoding = Encoding::Utf8WithoutMark;
    }
    const QByteArray body = bytes.mid(file.mark.size());
    // A line feed is one whole code unit in every one of these encodings: it is never part of
    // a longer character, so splitting the bytes at it cuts no character in two.
    const qsizetype unit = isUtf16(file.encoding) ? 2 : 1;
    // In UTF-16 an odd trailing byte is no whole unit and is never tested as a line feed. For a
    // 7-byte body, usable is 6, and the unit at 6 only closes the last line; mid clamps its length
    // to the byte that is there.
    const qsizetype usable = body.size() - body.size() % unit;
    qsizetype start = 0;
    for (qsizetype at = 0; at < body.size(); at += unit) {
        const bool lineFeed = at < usable && unitAt(body, at, file.encoding) == u'\n';
        // A line closes at each line feed, and at the last unit even without one, so trailing text
        // is kept as a line with endSize 0.
        if (!lineFeed && at + unit < body.size())
            continue;
        Line line;
        line.bytes = body.mid(start, at + unit - start);
        if (lineFeed) {
            const bool carriageReturn =
                at - unit >= start && unitAt(body, at - unit, file.encoding) == u'\r';
            line.endSize = static_cast<int>(carriageReturn ? 2 * unit : unit);
            // One CR LF anywhere is enough to make every line added later end in CR LF.
            file.crlf = file.crlf || carriageReturn;
        }
        line.text = decoderFor(file.encoding).decode(line.bytes.chopped(line.endSize));
        file.hasZero = file.hasZero || line.text.contains(QChar(u'\0'));
        file.lines << line;
        start = at + unit;
    }
    return file;
}

} // namespace platform::ini
