#include "platform/fonts.h"

#include <cmath>

namespace platform {

QFont makeFont(const QString& face, int pointSize, bool bold, bool italic) {
    QFont font(face);
    // Pixel sizes keep a text the same size against a picture of fixed pixels, on screen and
    // on paper.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont makeFont(const FontChoice& choice) {
    return makeFont(choice.face, choice.size, choice.bold, choice.italic);
}

int pointSizeOf(const QFont& font) {
    if (font.pixelSize() > 0)
        return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    return static_cast<int>(std::lround(font.pointSizeF()));
}

QColor colourFromWindowsValue(int value) {
    const auto v = static_cast<unsigned>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int windowsValueOf(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

} // namespace platform
