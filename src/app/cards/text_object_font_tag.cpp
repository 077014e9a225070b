/*
 * Builds a text object's font tag by joining face, size, bold and italic with kSeparator, and
 * parses one back by splitting on it and converting each part with platform's text helpers.
 */
#include "app/cards/text_object_font_tag.h"

#include "platform/text.h"

namespace app {

namespace {
const QString kSeparator = QStringLiteral(",");
}

TextObjectFontTag makeTextObjectFontTag(const QString& face, int size, bool bold, bool italic) {
    return face + kSeparator + platform::toText(size) + kSeparator + platform::toText(bold) +
           kSeparator + platform::toText(italic);
}

std::optional<platform::FontChoice> parseTextObjectFontTag(const TextObjectFontTag& tag) {
    const QStringList parts = platform::splitText(tag, kSeparator);
    // A tag such as "Arial,16" splits into two parts and yields no font.
    if (parts.size() < 4)
        return std::nullopt;
    platform::FontChoice font;
    font.face = parts[0];
    font.size = platform::textToInteger(parts[1]);
    font.bold = platform::textToLogical(parts[2]);
    font.italic = platform::textToLogical(parts[3]);
    return font;
}

} // namespace app
