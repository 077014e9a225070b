#pragma once
// Fonts as the program keeps them: face, size in points (what a font dialog shows and the
// settings file stores), bold, italic. Every canvas, label and printout draws them at
// 96 dots per inch, so a size means the same number of pixels everywhere.
#include "platform/prompts.h"

#include <QFont>

namespace platform {

QFont makeFont(const QString& face, int pointSize, bool bold, bool italic);
QFont makeFont(const FontChoice& choice);
// The point size that makeFont gave a font.
int pointSizeOf(const QFont& font);

// Windows colour values: red in the lowest byte, then green, then blue.
QColor colourFromWindowsValue(int value);
int windowsValueOf(const QColor& colour);

} // namespace platform
