#pragma once
// Text and number helpers with the conversions the program relies on: numbers read from
// texts truncate toward zero, a logical reads back true only from "真", and Chinese
// characters count as one character each.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The real number a text holds; the empty text and a text that is not a number give 0.
double textToNumber(const QString& text);
// textToNumber truncated toward zero (16.9 -> 16, -3.5 -> -3), clamped to the int range.
int textToInteger(const QString& text);

QString toText(int value);
QString toText(qint64 value);
// "真" for true; false gives "假", which any reader takes as false.
QString toText(bool value);
// The text a byte block holds, up to its first zero byte.
QString toText(const QByteArray& bytes);

extern const QString kTrueText;
// True exactly when the text is "真".
bool textToLogical(const QString& text);

// Leftmost n characters / n characters from 1-based position start, counted as characters.
QString leftChars(const QString& text, int n);
QString midChars(const QString& text, int start, int n);

// Cuts at every occurrence of the separator; pieces are kept unchanged, empty ones too.
// The empty text gives the empty list.
QStringList splitText(const QString& text, const QString& separator);

// C-style integer format with one conversion, such as "%02d" or "%03d".
QString formatInteger(const char* format, int value);

} // namespace platform
