#include "platform/fonts.h"

#include <QApplication>

#include <cmath>

namespace platform {

namespace {

struct FaceFamily {
    QStringList windowsFaces;
    // The first one installed draws them; scripts/install-deps installs the first of each.
    QStringList debianFaces;
};

const QList<FaceFamily>& faceFamilies() {
    static const QList<FaceFamily> families = {
        // Song faces. AR PL UMing has half-width digits as 宋体 has, so a number takes the
        // width that its box was made for.
        {{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
          QStringLiteral("NSimSun"), QStringLiteral("华文宋体"), QStringLiteral("STSong"),
          QStringLiteral("华文中宋"), QStringLiteral("STZhongsong"), QStringLiteral("仿宋"),
          QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong"), QStringLiteral("华文仿宋"),
          QStringLiteral("STFangsong")},
         {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}},
        // Hei faces.
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("华文细黑"),
          QStringLiteral("STXihei"), QStringLiteral("华文黑体"), QStringLiteral("STHeiti"),
          QStringLiteral("幼圆"), QStringLiteral("YouYuan")},
         {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei")}},
        {{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
          QStringLiteral("Microsoft YaHei UI")},
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")}},
        // Kai and the other brush faces.
        {{QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"),
          QStringLiteral("华文楷体"), QStringLiteral("STKaiti"), QStringLiteral("华文行楷"),
          QStringLiteral("STXingkai"), QStringLiteral("华文新魏"), QStringLiteral("STXinwei"),
          QStringLiteral("隶书"), QStringLiteral("LiSu"), QStringLiteral("华文隶书"),
          QStringLiteral("STLiti"), QStringLiteral("方正舒体"), QStringLiteral("FZShuTi")},
         {QStringLiteral("AR PL UKai CN")}},
        // Heavy display faces.
        {{QStringLiteral("华文琥珀"), QStringLiteral("STHupo"), QStringLiteral("方正姚体"),
          QStringLiteral("FZYaoti")},
         {QStringLiteral("Smiley Sans"), QStringLiteral("WenQuanYi Zen Hei")}},
    };
    return families;
}

} // namespace

void useWindowsFaces() {
    for (const FaceFamily& family : faceFamilies())
        for (const QString& face : family.windowsFaces)
            QFont::insertSubstitutions(face, family.debianFaces);
    QApplication::setFont(makeFont(QStringLiteral("宋体"), 9, false, false));
}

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
