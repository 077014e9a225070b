#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

const QString kTrueText = QStringLiteral("真");

double textToNumber(const QString& text) {
    // Read the longest leading decimal number, as a Windows runtime does: "12abc" gives 12.
    const QString t = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // A sign or a point with no digit ("-", "+.") gives 0; "5." and ".5" have one digit each and
    // give 5 and 0.5.
    if (digits == 0)
        return 0.0;
    // An exponent joins the number only when a digit follows e and its sign: "2e5" gives 200000,
    // but "2e+" stops before the e and gives 2.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        int j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        if (j < n && t[j].isDigit() && t[j].unicode() < 128) {
            while (j < n && t[j].isDigit() && t[j].unicode() < 128)
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = t.left(i).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int textToInteger(const QString& text) {
    // "-3.5" gives -3; "1e10" reaches the clamp and gives the int maximum.
    const double value = std::trunc(textToNumber(text));
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

QString toText(int value) {
    return QString::number(value);
}
QString toText(qint64 value) {
    return QString::number(value);
}
QString toText(bool value) {
    return value ? kTrueText : QStringLiteral("假");
}

QString toText(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

bool textToLogical(const QString& text) {
    return text == kTrueText;
}

QString leftChars(const QString& text, int n) {
    if (n <= 0)
        return {};
    // toUcs4 turns a surrogate pair into one code point, so a character outside the Basic
    // Multilingual Plane counts as one and is never cut in half.
    const auto chars = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                             std::min<qsizetype>(n, chars.size()));
}

QString midChars(const QString& text, int start, int n) {
    if (start < 1 || n <= 0)
        return {};
    const auto chars = text.toUcs4();
    // start is 1-based: midChars("abcde", 2, 3) gives "bcd". A start past the end gives the empty
    // text, and n is cut to what remains.
    const qsizetype from = start - 1;
    if (from >= chars.size())
        return {};
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + from,
                             std::min<qsizetype>(n, chars.size() - from));
}

QStringList splitText(const QString& text, const QString& separator) {
    // Checked first because split on an empty text gives one empty piece, not the empty list.
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}

QString formatInteger(const char* format, int value) {
    char buffer[64];
    // snprintf cuts the output at 63 characters, and the format must take exactly one int.
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

} // namespace platform
