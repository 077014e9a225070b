#pragma once
// The tag text that each text object of the background editor carries: its font's face, size,
// bold and italic joined with "," ("微软雅黑,16,假,假"). The colour is not part of it.
#include "platform/prompts.h"

#include <QString>

#include <optional>

namespace app {

using TextObjectFontTag = QString;

TextObjectFontTag makeTextObjectFontTag(const QString& face, int size, bool bold, bool italic);

// The first four parts of a tag (further parts are ignored, so a face that holds "," is cut
// there); nullopt for a tag of fewer than four parts. The colour of the result is unset.
std::optional<platform::FontChoice> parseTextObjectFontTag(const TextObjectFontTag& tag);

} // namespace app
