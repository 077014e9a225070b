/*
 * Reads and writes the keys of the settings file through the platform ini routines; integers and
 * logicals travel as text through the platform conversions. Every call finds the file again
 * through settingsFilePath(), so the program folder is taken from program state at the time of the
 * call. The card layout takes the photo place from section "sys" and each of the three texts from
 * its own section, with the default places of the header.
 */
#include "app/store/settings_file.h"

#include "app/program_state.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace app::store {

QString settingsFilePath() {
    return programState().programFolder + QLatin1Char('/') + kSettingsFileName;
}

QString readSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return platform::readIniValue(settingsFilePath(), section, key, defaultValue);
}

int readIntegerSetting(const QString& section, const QString& key, int defaultValue) {
    // The default goes in as text, so a missing key and a stored key are converted to an integer
    // the same way.
    return platform::textToInteger(readSetting(section, key, platform::toText(defaultValue)));
}

bool readLogicalSetting(const QString& section, const QString& key) {
    // No default is passed, so a missing key reads as the empty text before the conversion.
    return platform::textToLogical(readSetting(section, key));
}

bool writeSetting(const QString& section, const QString& key, const QString& value,
                  QString* error) {
    return platform::writeIniValue(settingsFilePath(), section, key, value, error);
}

bool writeIntegerSetting(const QString& section, const QString& key, int value, QString* error) {
    return writeSetting(section, key, platform::toText(value), error);
}

bool writeLogicalSetting(const QString& section, const QString& key, bool value, QString* error) {
    return writeSetting(section, key, platform::toText(value), error);
}

CardTextStyle readCardTextStyle(const QString& section) {
    CardTextStyle style;
    style.face = readSetting(section, kFontFaceKey);
    style.size = readIntegerSetting(section, kFontSizeKey);
    style.bold = readLogicalSetting(section, kBoldKey);
    style.italic = readLogicalSetting(section, kItalicKey);
    style.colour = readIntegerSetting(section, kColourKey);
    return style;
}

bool writeCardTextStyle(const QString& section, const CardTextStyle& style, QString* error) {
    // Every key is tried even after a failure, so one bad write loses no more than itself.
    bool ok = writeSetting(section, kFontFaceKey, style.face, error);
    // The error pointer is handed on only while every earlier write succeeded, so the reason
    // reported is that of the first failing key. The call stands before "&& ok", so
    // short-circuiting never skips a write.
    ok = writeLogicalSetting(section, kBoldKey, style.bold, ok ? error : nullptr) && ok;
    ok = writeLogicalSetting(section, kItalicKey, style.italic, ok ? error : nullptr) && ok;
    ok = writeIntegerSetting(section, kFontSizeKey, style.size, ok ? error : nullptr) && ok;
    ok = writeIntegerSetting(section, kColourKey, style.colour, ok ? error : nullptr) && ok;
    return ok;
}

namespace {
// left and top are only defaults for a missing place; the style keys of the section have no
// defaults.
CardTextLayout readTextLayout(const QString& section, int left, int top) {
    CardTextLayout layout;
    layout.left = readIntegerSetting(section, kLeftKey, left);
    layout.top = readIntegerSetting(section, kTopKey, top);
    layout.style = readCardTextStyle(section);
    return layout;
}
} // namespace

CardLayout readCardLayout() {
    CardLayout layout;
    // The photo's place uses the same key names as the text sections, but in section "sys".
    layout.photoLeft = readIntegerSetting(kSysSection, kLeftKey, kDefaultPhotoLeft);
    layout.photoTop = readIntegerSetting(kSysSection, kTopKey, kDefaultPhotoTop);
    layout.name = readTextLayout(kNameSection, kDefaultNameLeft, kDefaultNameTop);
    layout.className = readTextLayout(kClassSection, kDefaultClassLeft, kDefaultClassTop);
    layout.number = readTextLayout(kNumberSection, kDefaultNumberLeft, kDefaultNumberTop);
    return layout;
}

} // namespace app::store
