// The card designer's layout area, driven through the real window: what it shows at opening,
// what each drag and font choice stores, "重置", and what the closing stores.
#include "app/assets.h"
#include "app/cards/card_composition.h"
#include "app/store/background_file.h"
#include "app/store/settings_file.h"
#include "designer_support.h"
#include "platform/animation_box.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "platform/picture_box.h"
#include "platform/text.h"
#include "platform/transparent_label.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using app::store::CardLayout;
using app::store::CardTextLayout;
using app::store::CardTextStyle;
using platform::FontChoice;

namespace {

using testing::control;

// Looks a control up by object name among the window's descendants. A missing name aborts the
// whole run with qFatal instead of failing one row, because every later step would use the null
// pointer.
QWidget* item(QMainWindow* window, const QString& name) {
    QWidget* widget = window->findChild<QWidget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Reads one key straight from the settings file on disk, so a check sees what was written rather
// than what the window holds. "<missing>" marks an absent key and keeps it apart from a key stored
// with an empty value, as the "never styled" row stores an empty face.
QString stored(const QString& section, const QString& key) {
    return platform::readIniValue(app::store::settingsFilePath(), section, key,
                                  QStringLiteral("<missing>"));
}

// The "sys" section holds the photo frame's place (图片框2). The other three sections hold the places
// and styles of the name, class and number labels.
const QString kSys = QStringLiteral("sys");
const QString kName = QStringLiteral("姓名设置");
const QString kClass = QStringLiteral("班级设置");
const QString kNumber = QStringLiteral("编号设置");

// The place of the item stored in section, as the card sheet reads it.
QPoint placeIn(const CardLayout& layout, const QString& section) {
    // The photo frame's place sits directly on CardLayout, while each text item has its own
    // CardTextLayout.
    if (section == kSys)
        return {layout.photoLeft, layout.photoTop};
    // Any section other than kSys, kName or kClass falls through to the number's layout.
    const CardTextLayout& text = section == kName    ? layout.name
                                 : section == kClass ? layout.className
                                                     : layout.number;
    return {text.left, text.top};
}

} // namespace

// Every slot starts from its own testing::ProgramFolder and opens the designer through
// testing::openCardDesigner. Each _data slot feeds rows to the slot of the same name without the
// suffix, as QtTest's data-driven tests do.
class CardDesignerLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void opensWithDefaultsAndFirstCloseStoresThem();
    void storedPositionsTruncateAndAreStoredBackAsIntegers_data();
    void storedPositionsTruncateAndAreStoredBackAsIntegers();
    void dragStoresThePlaceOnRelease_data();
    void dragStoresThePlaceOnRelease();
    void chosenFontIsShownAndStored_data();
    void chosenFontIsShownAndStored();
    void unstyledTextShowsWhatPrintsAndAcceptingItKeepsIt_data();
    void unstyledTextShowsWhatPrintsAndAcceptingItKeepsIt();
    void cancelledFontDialogStoresTheLabelsStyle_data();
    void cancelledFontDialogStoresTheLabelsStyle();
    void resetAfterDragKeepsTheDroppedPlace();
    void resetAfterApplyingReturnsToTheBackgroundFile();
    void resetAfterApplyingWithoutBackgroundFileKeepsTheAppliedPicture();
    void backgroundFileWithoutContentCountsAsAbsent_data();
    void backgroundFileWithoutContentCountsAsAbsent();
    void failedWritesAtClosingAreReportedAndTheWindowCloses_data();
    void failedWritesAtClosingAreReportedAndTheWindowCloses();
    void failedDragWriteIsReported();
    void designStoredIsTheLayoutTheCardSheetReads();
    void closingKeepsAHandEditedSettingsFile_data();
    void closingKeepsAHandEditedSettingsFile();
};

void CardDesignerLayoutTest::opensWithDefaultsAndFirstCloseStoresThem() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("证件设计"));
    QCOMPARE(window->size(), QSize(1010, 454));

    const platform::PictureBytes builtIn = app::assets::defaultCardBackground();
    QCOMPARE(platform::pictureFromBytes(builtIn).size(), QSize(1024, 707));
    // With no background file, the layout picture box and the animation box both start from the
    // built-in bytes, compared byte for byte rather than as decoded images.
    QCOMPARE(control<platform::PictureBox>(window, "图片框1")->shownPicture(), builtIn);
    QCOMPARE(control<platform::AnimationBox>(window, "动画框1")->boxBackground(), builtIn);
    // These default places are what the first close writes under 左边/顶边 below. They are also the
    // bases the drag tests add their offsets to.
    QCOMPARE(control<QWidget>(window, "图片框2")->pos(), QPoint(16, 80));
    QCOMPARE(control<QWidget>(window, "透明标签1")->pos(), QPoint(264, 105));
    QCOMPARE(control<QWidget>(window, "透明标签2")->pos(), QPoint(268, 148));
    QCOMPARE(control<QWidget>(window, "透明标签3")->pos(), QPoint(248, 187));
    // The unstyled label has an empty face, size 0, neither bold nor italic, and black. The
    // cancelled-dialog test shows this style stored as "", "0", "假", "假", "0".
    QCOMPARE(control<platform::TransparentLabel>(window, "透明标签1")->labelStyle(),
             (FontChoice{QString(), 0, false, false, Qt::black}));

    // Closing deletes the window, so the QPointer turns null. No message box is raised, and the
    // built-in picture becomes the background file.
    testing::closeCardDesigner(window);
    QVERIFY(!window);
    QVERIFY(folder.prompts().messages.isEmpty());
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))), builtIn);
    const QList<std::tuple<QString, QString, QString>> expected = {
        {kSys, QStringLiteral("左边"), QStringLiteral("16")},
        {kSys, QStringLiteral("顶边"), QStringLiteral("80")},
        {kName, QStringLiteral("左边"), QStringLiteral("264")},
        {kName, QStringLiteral("顶边"), QStringLiteral("105")},
        {kClass, QStringLiteral("左边"), QStringLiteral("268")},
        {kClass, QStringLiteral("顶边"), QStringLiteral("148")},
        {kNumber, QStringLiteral("左边"), QStringLiteral("248")},
        {kNumber, QStringLiteral("顶边"), QStringLiteral("187")},
    };
    for (const auto& [section, key, value] : expected)
        QCOMPARE(stored(section, key), value);
    // A close without any font dialog writes no style key: none of the five key names appears
    // anywhere in the file's text.
    const QString text = testing::settingsFileText(folder.path());
    for (const char* styleKey : {"字体名称", "字体大小", "加粗", "倾斜", "字体颜色"})
        QVERIFY2(!text.contains(QString::fromUtf8(styleKey)), styleKey);
}

void CardDesignerLayoutTest::storedPositionsTruncateAndAreStoredBackAsIntegers_data() {
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("section");
    QTest::newRow("photo frame") << QStringLiteral("图片框2") << kSys;
    QTest::newRow("name") << QStringLiteral("透明标签1") << kName;
    QTest::newRow("class") << QStringLiteral("透明标签2") << kClass;
    QTest::newRow("number") << QStringLiteral("透明标签3") << kNumber;
}

// Positions stored as decimals are truncated toward zero on reading: 30.9 gives 30, and -5.5 gives
// -5 rather than the -6 that flooring would give. Closing writes the integers back, and
// readCardLayout hands the card sheet the same place.
void CardDesignerLayoutTest::storedPositionsTruncateAndAreStoredBackAsIntegers() {
    QFETCH(QString, itemName);
    QFETCH(QString, section);
    testing::ProgramFolder folder(false);
    // Only the tested section is written, so the other items keep their default places.
    folder.writeSettingsFile(QStringLiteral("[%1]\n左边=30.9\n顶边=-5.5\n").arg(section));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    QCOMPARE(item(window, itemName)->pos(), QPoint(30, -5));
    testing::closeCardDesigner(window);
    QCOMPARE(stored(section, QStringLiteral("左边")), QStringLiteral("30"));
    QCOMPARE(stored(section, QStringLiteral("顶边")), QStringLiteral("-5"));
    QCOMPARE(placeIn(app::store::readCardLayout(), section), QPoint(30, -5));
}

// Each expected place is the default place plus the offset: photo (16,80)+(100,-40) = (116,40),
// name (264,105)+(-60,30) = (204,135), class (268,148)+(20,20) = (288,168), number
// (248,187)+(-300,-200) = (-52,-13).
void CardDesignerLayoutTest::dragStoresThePlaceOnRelease_data() {
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("photo frame") << QStringLiteral("图片框2") << kSys << QPoint(100, -40)
                                 << QPoint(116, 40);
    QTest::newRow("name") << QStringLiteral("透明标签1") << kName << QPoint(-60, 30)
                          << QPoint(204, 135);
    QTest::newRow("class") << QStringLiteral("透明标签2") << kClass << QPoint(20, 20)
                           << QPoint(288, 168);
    // Dragged off the card's top-left corner: the negative place is kept and stored.
    QTest::newRow("number outside")
        << QStringLiteral("透明标签3") << kNumber << QPoint(-300, -200) << QPoint(-52, -13);
    // A press without movement stores the unchanged place again.
    QTest::newRow("name not moved")
        << QStringLiteral("透明标签1") << kName << QPoint(0, 0) << QPoint(264, 105);
}

void CardDesignerLayoutTest::dragStoresThePlaceOnRelease() {
    QFETCH(QString, itemName);
    QFETCH(QString, section);
    QFETCH(QPoint, offset);
    QFETCH(QPoint, expected);
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    QWidget* dragged = item(window, itemName);

    // The press is at the item's centre in its own coordinates. Moving by offset moves the item by
    // the same amount, so its top-left goes to the default place plus offset.
    const QPoint start = dragged->rect().center();
    QTest::mousePress(dragged, Qt::LeftButton, {}, start);
    QTest::mouseMove(dragged, start + offset);
    // The item follows the pointer; nothing is stored while the button is held.
    QCOMPARE(dragged->pos(), expected);
    QCOMPARE(stored(section, QStringLiteral("左边")), QStringLiteral("<missing>"));
    // Once the item has followed the pointer, start in the item's new coordinates is where the
    // pointer already is. Releasing there adds no further movement, so the place stays at
    // expected.
    QTest::mouseRelease(dragged, Qt::LeftButton, {}, start);

    QCOMPARE(dragged->pos(), expected);
    // The release writes both keys as whole numbers in decimal text, e.g. "-52" and "-13" for the
    // "number outside" row.
    QCOMPARE(stored(section, QStringLiteral("左边")), QString::number(expected.x()));
    QCOMPARE(stored(section, QStringLiteral("顶边")), QString::number(expected.y()));
    testing::closeCardDesigner(window);
    // Read back through readCardLayout after closing, the dropped place survives the close's own
    // write of the positions.
    QCOMPARE(placeIn(app::store::readCardLayout(), section), expected);
    QVERIFY(folder.prompts().messages.isEmpty());
}

// Each font button pairs with one label: 按钮2 with the name label 透明标签1, 按钮3 with the class label
// 透明标签2, and 按钮4 with the number label 透明标签3.
void CardDesignerLayoutTest::chosenFontIsShownAndStored_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("section");
    QTest::newRow("name") << QStringLiteral("按钮2") << QStringLiteral("透明标签1") << kName;
    QTest::newRow("class") << QStringLiteral("按钮3") << QStringLiteral("透明标签2") << kClass;
    QTest::newRow("number") << QStringLiteral("按钮4") << QStringLiteral("透明标签3") << kNumber;
}

void CardDesignerLayoutTest::chosenFontIsShownAndStored() {
    QFETCH(QString, button);
    QFETCH(QString, labelName);
    QFETCH(QString, section);
    testing::ProgramFolder folder(false);
    // The stored style is read as follows: 加粗=真 is bold, 倾斜=1 is not italic, and colour 255 is
    // pure red, because the integer keeps red in the lowest byte, green in the next and blue in
    // the third.
    folder.writeSettingsFile(QStringLiteral("[%1]\n字体名称=宋体\n字体大小=11\n加粗=真\n倾斜=1\n"
                                            "字体颜色=255\n")
                                 .arg(section));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    auto* label = window->findChild<platform::TransparentLabel*>(labelName);
    const FontChoice chosen{QStringLiteral("黑体"), 20, false, true, QColor(0, 128, 255)};
    // The queued answer is what the next font dialog returns, and fontPresets records the style
    // each dialog opened with.
    folder.prompts().fontAnswers.push_back(chosen);

    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);

    // The dialog starts from the label, which took the stored style ("1" is not true).
    QCOMPARE(folder.prompts().fontPresets.size(), 1);
    QCOMPARE(folder.prompts().fontPresets[0],
             (FontChoice{QStringLiteral("宋体"), 11, true, false, QColor(255, 0, 0)}));
    QCOMPARE(label->labelStyle(), chosen);
    QCOMPARE(label->font().family(), QStringLiteral("黑体"));
    // Pixel size is checked against makeFont on the same choice rather than against a fixed
    // number.
    QCOMPARE(label->font().pixelSize(), platform::makeFont(chosen).pixelSize());
    QVERIFY(label->font().italic());
    QCOMPARE(stored(section, QStringLiteral("字体名称")), QStringLiteral("黑体"));
    QCOMPARE(stored(section, QStringLiteral("字体大小")), QStringLiteral("20"));
    // False is written as platform::toText(false); the cancelled-dialog rows expect 假 for the same
    // keys.
    QCOMPARE(stored(section, QStringLiteral("加粗")), platform::toText(false));
    QCOMPARE(stored(section, QStringLiteral("倾斜")), QStringLiteral("真"));
    // QColor(0,128,255) is stored as 0xFF8000 = 255·65536 + 128·256 + 0 = 16744448, with blue in
    // the high byte.
    QCOMPARE(stored(section, QStringLiteral("字体颜色")), QString::number(0xFF8000));
    // No position is written by a font choice.
    QCOMPARE(stored(section, QStringLiteral("左边")), QStringLiteral("<missing>"));
    testing::closeCardDesigner(window);
}

// Reuses the three button, label and section rows of the font test.
void CardDesignerLayoutTest::unstyledTextShowsWhatPrintsAndAcceptingItKeepsIt_data() {
    chosenFontIsShownAndStored_data();
}

void CardDesignerLayoutTest::unstyledTextShowsWhatPrintsAndAcceptingItKeepsIt() {
    QFETCH(QString, button);
    QFETCH(QString, labelName);
    QFETCH(QString, section);
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    auto* label = window->findChild<platform::TransparentLabel*>(labelName);
    // The font is captured before any dialog opens and with no settings file written, so it is the
    // label's unstyled default font.
    const QFont shown = label->font();

    // The label shows the text as the card sheet draws it without style keys.
    app::CardTemplate cardTemplate = app::builtInCardTemplate();
    // The built-in template, loaded with no settings written, gives the fonts the card sheet would
    // draw. The label must match that font's family and pixel size.
    app::loadCardTemplate(cardTemplate);
    const QFont drawn = section == kName    ? cardTemplate.name.font
                        : section == kClass ? cardTemplate.className.font
                                            : cardTemplate.number.font;
    QCOMPARE(shown.family(), drawn.family());
    QCOMPARE(shown.pixelSize(), drawn.pixelSize());

    // The dialog opens on that font; accepted as it opened, it keeps what is shown.
    const FontChoice asShown{shown.family(), platform::pointSizeOf(shown), false, false, Qt::black};
    // Requires a real size, well above the 0 of the unstyled style, so the preset check below can
    // tell the two apart.
    QVERIFY(asShown.size > 8);
    folder.prompts().fontAnswers.push_back(asShown);
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(folder.prompts().fontPresets.size(), 1);
    // The dialog opens on the shown font rather than on the stored 0-size style. Accepting it
    // unchanged leaves family and pixel size as they were, and stores the face and size.
    QCOMPARE(folder.prompts().fontPresets[0], asShown);
    QCOMPARE(label->font().family(), shown.family());
    QCOMPARE(label->font().pixelSize(), shown.pixelSize());
    QCOMPARE(stored(section, QStringLiteral("字体名称")), asShown.face);
    QCOMPARE(stored(section, QStringLiteral("字体大小")), platform::toText(asShown.size));
    testing::closeCardDesigner(window);
}

void CardDesignerLayoutTest::cancelledFontDialogStoresTheLabelsStyle_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("expected"); // face, size, bold, italic, colour
    // With no settings file, cancelling still stores the unstyled style: an empty face, "0", "假",
    // "假", and colour 0 for black.
    QTest::newRow("never styled") << QString()
                                  << QStringList{QString(), QStringLiteral("0"),
                                                 QStringLiteral("假"), QStringLiteral("假"),
                                                 QStringLiteral("0")};
    // 16.7 is truncated to 16. 倾斜=true reads as not italic, so 假 is stored. 65280 is 0x00FF00,
    // pure green, and is stored back unchanged.
    QTest::newRow("styled") << QStringLiteral("[姓名设置]\n字体名称=楷体\n字体大小=16.7\n加粗=真\n"
                                              "倾斜=true\n字体颜色=65280\n")
                            << QStringList{QStringLiteral("楷体"), QStringLiteral("16"),
                                           QStringLiteral("真"), QStringLiteral("假"),
                                           QStringLiteral("65280")};
}

void CardDesignerLayoutTest::cancelledFontDialogStoresTheLabelsStyle() {
    QFETCH(QString, settings);
    QFETCH(QStringList, expected);
    testing::ProgramFolder folder(false);
    // An empty row writes no settings file at all.
    if (!settings.isEmpty())
        folder.writeSettingsFile(settings);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    auto* label = control<platform::TransparentLabel>(window, "透明标签1");
    const FontChoice before = label->labelStyle();

    QTest::mouseClick(control<QPushButton>(window, "按钮2"), Qt::LeftButton); // cancelled

    // No answer was queued, so the single dialog returns without a choice. It still opened once,
    // and the label keeps the style it had.
    QCOMPARE(folder.prompts().fontPresets.size(), 1);
    QCOMPARE(label->labelStyle(), before);
    const QStringList keys{QStringLiteral("字体名称"), QStringLiteral("字体大小"),
                           QStringLiteral("加粗"), QStringLiteral("倾斜"),
                           QStringLiteral("字体颜色")};
    // Cancelling still writes all five style keys from the label's current style, e.g. "16" for
    // the styled row's 16.7.
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(stored(kName, keys[i]), expected[i]);
    testing::closeCardDesigner(window);
}

void CardDesignerLayoutTest::resetAfterDragKeepsTheDroppedPlace() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    QWidget* photo = control<QWidget>(window, "图片框2");
    // The drag moves the photo frame from (16,80) by (37,11) to (53,91). 按钮1 (重置) leaves it there,
    // so reset does not restore positions.
    testing::dragWithMouse(photo, QPoint(37, 11));
    QCOMPARE(photo->pos(), QPoint(53, 91));
    QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);
    QCOMPARE(photo->pos(), QPoint(53, 91));
    testing::closeCardDesigner(window);
}

void CardDesignerLayoutTest::resetAfterApplyingReturnsToTheBackgroundFile() {
    testing::ProgramFolder folder(false);
    // A background file is written first, so the designer opens on it instead of on the built-in
    // picture.
    const platform::PictureBytes fileBackground = testing::makeJpeg(300, 200, Qt::darkGreen, 3);
    QVERIFY(platform::writeFileBytes(folder.file(QStringLiteral("background")), fileBackground));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    auto* layoutBackground = control<platform::PictureBox>(window, "图片框1");
    auto* box = control<platform::AnimationBox>(window, "动画框1");
    QCOMPARE(layoutBackground->shownPicture(), fileBackground);
    QCOMPARE(box->boxBackground(), fileBackground);

    const QString other = folder.file(QStringLiteral("other.jpg"));
    QVERIFY(platform::writeFileBytes(other, testing::makeJpeg(50, 50, Qt::yellow)));
    folder.prompts().pictureAnswers.push_back(other);
    // 按钮5 takes the queued picture other.jpg, and 按钮6 applies it, changing what the layout box
    // shows.
    QTest::mouseClick(control<QPushButton>(window, "按钮5"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮6"), Qt::LeftButton);
    QVERIFY(layoutBackground->shownPicture() != fileBackground);

    // Reset returns both boxes to the background file's bytes, and closing leaves that file as it
    // was.
    QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);
    QCOMPARE(layoutBackground->shownPicture(), fileBackground);
    QCOMPARE(box->boxBackground(), fileBackground);
    testing::closeCardDesigner(window);
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))), fileBackground);
}

void CardDesignerLayoutTest::resetAfterApplyingWithoutBackgroundFileKeepsTheAppliedPicture() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    auto* layoutBackground = control<platform::PictureBox>(window, "图片框1");
    // 按钮7 adds a text object to the animation box, and 按钮6 applies the box to the layout
    // background. The applied picture is 416×264, not the built-in 1024×707.
    QTest::mouseClick(control<QPushButton>(window, "按钮7"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮6"), Qt::LeftButton);
    const platform::PictureBytes applied = layoutBackground->shownPicture();
    QVERIFY(applied != app::assets::defaultCardBackground());
    QCOMPARE(platform::pictureFromBytes(applied).size(), QSize(416, 264));

    // With no background file to return to, reset keeps the applied picture, and closing writes it
    // as the background file.
    QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);
    QCOMPARE(layoutBackground->shownPicture(), applied);
    testing::closeCardDesigner(window);
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))), applied);

    // The next opening starts from the applied picture on both sides.
    window = testing::openCardDesigner();
    QCOMPARE(control<platform::PictureBox>(window, "图片框1")->shownPicture(), applied);
    QCOMPARE(control<platform::AnimationBox>(window, "动画框1")->boxBackground(), applied);
    testing::closeCardDesigner(window);
}

void CardDesignerLayoutTest::backgroundFileWithoutContentCountsAsAbsent_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    // Empty content, or content whose first byte is zero, counts as no file, so the built-in
    // picture is shown. A single byte "x" counts as present and is kept byte for byte, though it
    // is no image.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("first byte zero") << QByteArray("\0JFIF", 5) << false;
    QTest::newRow("one byte") << QByteArray("x") << true;
}

void CardDesignerLayoutTest::backgroundFileWithoutContentCountsAsAbsent() {
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    testing::ProgramFolder folder(false);
    QVERIFY(platform::writeFileBytes(folder.file(QStringLiteral("background")), content));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    const platform::PictureBytes expected =
        present ? content : app::assets::defaultCardBackground();
    QCOMPARE(control<platform::PictureBox>(window, "图片框1")->shownPicture(), expected);
    QCOMPARE(control<platform::AnimationBox>(window, "动画框1")->boxBackground(), expected);
    testing::closeCardDesigner(window);
    // Closing writes back what was shown: the built-in bytes replace an empty or zero-led file,
    // and the one-byte file stays.
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))), expected);
}

void CardDesignerLayoutTest::failedWritesAtClosingAreReportedAndTheWindowCloses_data() {
    QTest::addColumn<QString>("blocked");
    QTest::newRow("sys.ini") << QStringLiteral("sys.ini");
    QTest::newRow("background") << QStringLiteral("background");
}

// A folder in a file's place makes that file's write fail at closing. The window still closes, one
// message names the blocked path with a reason, and the other file is still written.
void CardDesignerLayoutTest::failedWritesAtClosingAreReportedAndTheWindowCloses() {
    QFETCH(QString, blocked);
    testing::ProgramFolder folder(false);
    // A folder in the file's place cannot be replaced by a file.
    QVERIFY(QDir(folder.path()).mkdir(blocked));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    testing::closeCardDesigner(window);

    QVERIFY(!window);
    // No window stays loaded after the failed close.
    QVERIFY(platform::loadedWindows().isEmpty());
    QCOMPARE(folder.prompts().messages.size(), 1);
    const QString message = folder.prompts().messages[0].text;
    QVERIFY2(message.contains(folder.file(blocked)), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("原因")));
    // What could be written was written.
    if (blocked == QStringLiteral("background"))
        QCOMPARE(stored(kNumber, QStringLiteral("顶边")), QStringLiteral("187"));
    else
        QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))),
                 app::assets::defaultCardBackground());
}

// With sys.ini blocked, the write on release fails and raises one OK-only warning naming sys.ini.
// Clearing the list then shows that the close raises its own single message.
void CardDesignerLayoutTest::failedDragWriteIsReported() {
    testing::ProgramFolder folder(false);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sys.ini")));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    testing::dragWithMouse(control<QWidget>(window, "透明标签2"), QPoint(5, 5));
    QCOMPARE(folder.prompts().messages.size(), 1);
    QVERIFY(folder.prompts().messages[0].text.contains(QStringLiteral("sys.ini")));
    QCOMPARE(folder.prompts().messages[0].buttons,
             int(platform::ButtonsOk | platform::IconWarning));
    folder.prompts().messages.clear();
    testing::closeCardDesigner(window);
    QCOMPARE(folder.prompts().messages.size(), 1);
}

void CardDesignerLayoutTest::designStoredIsTheLayoutTheCardSheetReads() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    // The expected places are: photo (16,80)+(-10,20) = (6,100), name (264,105)+(-100,-90) =
    // (164,15), and number (248,187)+(130,60) = (378,247). The class label is not dragged and
    // stays at (268,148).
    testing::dragWithMouse(control<QWidget>(window, "图片框2"), QPoint(-10, 20));
    testing::dragWithMouse(control<QWidget>(window, "透明标签1"), QPoint(-100, -90));
    testing::dragWithMouse(control<QWidget>(window, "透明标签3"), QPoint(130, 60));
    const FontChoice nameFont{QStringLiteral("黑体"), 18, true, false, QColor(200, 0, 0)};
    const FontChoice numberFont{QStringLiteral("楷体"), 9, false, true, QColor(0, 0, 160)};
    // Answers are taken in click order: 按钮2 gets nameFont, 按钮3's dialog is cancelled by nullopt,
    // and 按钮4 gets numberFont.
    folder.prompts().fontAnswers = {nameFont, std::nullopt, numberFont};
    QTest::mouseClick(control<QPushButton>(window, "按钮2"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮3"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮4"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮7"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "按钮6"), Qt::LeftButton);
    const platform::PictureBytes applied =
        control<platform::PictureBox>(window, "图片框1")->shownPicture();
    testing::closeCardDesigner(window);

    const CardLayout layout = app::store::readCardLayout();
    CardLayout expected;
    expected.photoLeft = 6;
    expected.photoTop = 100;
    // Colours are stored as integers with red lowest: QColor(200,0,0) gives 200, and
    // QColor(0,0,160) gives 160<<16 = 10485760.
    expected.name =
        CardTextLayout{164, 15, CardTextStyle{QStringLiteral("黑体"), 18, true, false, 200}};
    // The cancelled class dialog stores the unstyled label style, expected here as CardTextStyle{}
    // at the class label's default place.
    expected.className = CardTextLayout{268, 148, CardTextStyle{}};
    expected.number =
        CardTextLayout{378, 247, CardTextStyle{QStringLiteral("楷体"), 9, false, true, 160 << 16}};
    QCOMPARE(layout, expected);
    // readBackgroundIfPresent returns the applied bytes, which are the background the card sheet
    // composes on.
    QCOMPARE(app::store::readBackgroundIfPresent(), applied);
    // The applied picture holds the text object: dark pixels where "添加标题" was drawn.
    const QImage card = platform::pictureFromBytes(applied);
    // Scans x 200–289 and y 100–129 of the applied picture. Grey below 80 counts as dark, and more
    // than 20 dark pixels are required.
    int dark = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 200; x < 290; ++x)
            dark += qGray(card.pixel(x, y)) < 80;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
}

void CardDesignerLayoutTest::closingKeepsAHandEditedSettingsFile_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The file mixes CRLF endings, a comment line, a sys key the designer does not own, a line
    // without "=" and a last line with no line break. A close must keep all of these.
    const QString head = QStringLiteral("; 学校的设置\r\n"
                                        "[sys]\r\n"
                                        "班级=七(1)班，七(2)班\r\n");
    const QString notes = QStringLiteral("\r\n"
                                         "备注行没有等号\r\n"
                                         "\r\n");
    const QString end = QStringLiteral("; 文件末尾的说明");
    const QString places = QStringLiteral("[姓名设置]\r\n左边=264\r\n顶边=105\r\n"
                                          "[班级设置]\r\n左边=268\r\n顶边=148\r\n"
                                          "[编号设置]\r\n左边=248\r\n顶边=187\r\n");
    const QString photo = QStringLiteral("左边=16\r\n顶边=80\r\n");
    const QString everyKey = head + photo + notes + places + end;
    // When every designer key already holds its default value, closing leaves the file unchanged
    // byte for byte.
    QTest::newRow("every key there: not a byte changes") << everyKey << everyKey;
    // Missing keys are added: the photo keys go into [sys] right after its existing key and before
    // the notes. The three text sections are appended after a CRLF that ends the unterminated last
    // line.
    QTest::newRow("no places yet: the designer's keys are added")
        << head + notes + end << head + photo + notes + end + QStringLiteral("\r\n") + places;
}

void CardDesignerLayoutTest::closingKeepsAHandEditedSettingsFile() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    testing::ProgramFolder folder;
    folder.writeSettingsFile(before);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    testing::closeCardDesigner(window);
    QVERIFY(folder.prompts().messages.isEmpty());
    // Compares the whole file text, so line endings, comments and key order all count.
    QCOMPARE(testing::settingsFileText(folder.path()), after);
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(CardDesignerLayoutTest)
#include "tst_card_designer_layout.moc"
