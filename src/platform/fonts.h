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

// The faces that Windows programs name ("宋体", "微软雅黑", "华文琥珀", ...) in their window
// definitions, their settings files and their font choices are drawn with the nearest face
// that Debian's font packages give; a font keeps the name it was given, so what is stored
// stays the Windows name. Controls that name no face get 宋体 of 9 points, the face and size
// that Chinese Windows gives them and that the windows were laid out for. Call once the
// application object exists, before any window is made.
void useWindowsFaces();

// Windows colour values: red in the lowest byte, then green, then blue.
QColor colourFromWindowsValue(int value);
int windowsValueOf(const QColor& colour);

} // namespace platform
