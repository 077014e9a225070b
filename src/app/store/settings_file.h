#pragma once
// The settings file "sys.ini" in the program folder: its sections and keys, and the encodings
// of its values. Integers are decimal texts read with truncation toward zero; logicals are
// written as "真" or "假" and read as true exactly for "真".
#include <QColor>
#include <QString>

namespace app::store {

inline const QString kSettingsFileName = QStringLiteral("sys.ini");
inline const QString kSysSection = QStringLiteral("sys");
inline const QString kClassListKey = QStringLiteral("班级");
inline const QString kLeftKey = QStringLiteral("左边");
inline const QString kTopKey = QStringLiteral("顶边");
inline const QString kCardWidthKey = QStringLiteral("证件宽度");
inline const QString kCardHeightKey = QStringLiteral("证件高度");
inline const QString kNameSection = QStringLiteral("姓名设置");
inline const QString kClassSection = QStringLiteral("班级设置");
inline const QString kNumberSection = QStringLiteral("编号设置");
inline const QString kFontFaceKey = QStringLiteral("字体名称");
inline const QString kFontSizeKey = QStringLiteral("字体大小");
inline const QString kBoldKey = QStringLiteral("加粗");
inline const QString kItalicKey = QStringLiteral("倾斜");
inline const QString kColourKey = QStringLiteral("字体颜色");

// programFolder + "/sys.ini".
QString settingsFilePath();

// Keys of the settings file, read with a default written in the code.
QString readSetting(const QString& section, const QString& key, const QString& defaultValue = {});
int readIntegerSetting(const QString& section, const QString& key, int defaultValue = 0);
bool readLogicalSetting(const QString& section, const QString& key);
// Writes one key; false with a reason when the file cannot be written.
bool writeSetting(const QString& section, const QString& key, const QString& value,
                  QString* error = nullptr);
bool writeIntegerSetting(const QString& section, const QString& key, int value,
                         QString* error = nullptr);
bool writeLogicalSetting(const QString& section, const QString& key, bool value,
                         QString* error = nullptr);

// The look of one card text.
struct CardTextStyle {
    QString face;
    int size = 0;
    bool bold = false;
    bool italic = false;
    int colour = 0; // a Windows colour value: red in the lowest byte
    friend bool operator==(const CardTextStyle&, const CardTextStyle&) = default;
};

// The place and look of one card text.
struct CardTextLayout {
    int left = 0;
    int top = 0;
    CardTextStyle style;
    friend bool operator==(const CardTextLayout&, const CardTextLayout&) = default;
};

struct CardLayout {
    int photoLeft = 0;
    int photoTop = 0;
    CardTextLayout name;
    CardTextLayout className;
    CardTextLayout number;
    friend bool operator==(const CardLayout&, const CardLayout&) = default;
};

// Default places of the photo frame and the three texts on a card.
inline constexpr int kDefaultPhotoLeft = 16, kDefaultPhotoTop = 80;
inline constexpr int kDefaultNameLeft = 264, kDefaultNameTop = 105;
inline constexpr int kDefaultClassLeft = 268, kDefaultClassTop = 148;
inline constexpr int kDefaultNumberLeft = 248, kDefaultNumberTop = 187;

// The look of a card text whose section has no face or no size (a layout whose fonts the
// designer never stored): the designer shows it and the card sheet draws it.
inline const CardTextStyle kDefaultCardTextStyle{QStringLiteral("宋体"), 12};

// The five style keys of a text section; missing keys give the empty face, size 0, neither
// bold nor italic, colour 0.
CardTextStyle readCardTextStyle(const QString& section);
// Writes "字体名称", "加粗", "倾斜", "字体大小", "字体颜色" in this order.
bool writeCardTextStyle(const QString& section, const CardTextStyle& style,
                        QString* error = nullptr);

// The whole card layout with the default places.
CardLayout readCardLayout();

} // namespace app::store
