/*
 * Locates, tests, reads and writes the card background file in the program folder;
 * readBackgroundIfPresent gives back an empty byte block whenever isBackgroundPresent finds the
 * bytes, taken as text, empty.
 */
#include "app/store/background_file.h"

#include "app/program_state.h"
#include "platform/files.h"
#include "platform/text.h"

namespace app::store {

QString backgroundFilePath() {
    return programState().programFolder + QStringLiteral("/background");
}

bool isBackgroundPresent(const platform::PictureBytes& bytes) {
    return !platform::toText(bytes).isEmpty();
}

platform::PictureBytes readBackgroundIfPresent() {
    platform::PictureBytes bytes = platform::readFileBytes(backgroundFilePath());
    return isBackgroundPresent(bytes) ? bytes : platform::PictureBytes();
}

bool writeBackground(const platform::PictureBytes& bytes, QString* error) {
    return platform::writeFileBytes(backgroundFilePath(), bytes, error);
}

} // namespace app::store
