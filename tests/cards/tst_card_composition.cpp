// Card composition: the template read from the layout and the background file, and the card
// drawn from it, checked on the pixels of composed cards.
#include "app/assets.h"
#include "app/cards/card_composition.h"
#include "app/program_state.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "test_support.h"

#include <QtTest>

using app::CardTemplate;

namespace {

// Compares each colour channel within a tolerance, 16 by default, since encoded and scaled
// pictures do not keep exact pixel values.
bool near(QRgb pixel, QColor expected, int tolerance = 16) {
    const QColor c(pixel);
    return std::abs(c.red() - expected.red()) <= tolerance &&
           std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

// A JPEG of one colour to its corners.
QByteArray solidJpeg(int width, int height, QColor colour) {
    // Format_RGB32 has no alpha channel, so the fill gives an opaque picture of that one colour
    // before it is turned into bytes.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return platform::pictureBytesOf(image);
}

// Formats a pixel's channels for QVERIFY2, so a failed colour check shows the colour actually
// found.
QString describe(QRgb pixel) {
    const QColor c(pixel);
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Background bytes go to the folder's file named background. A failing QVERIFY here ends only this
// helper, though the failure is still recorded for the test.
void writeBackground(const testing::ProgramFolder& folder, const QByteArray& bytes) {
    QVERIFY(platform::writeFileBytes(folder.file(QStringLiteral("background")), bytes));
}

// Starts from the built-in template and lets loadCardTemplate overlay whatever settings file and
// background file the test's folder holds.
CardTemplate loadedTemplate() {
    CardTemplate cardTemplate = app::builtInCardTemplate();
    app::loadCardTemplate(cardTemplate);
    return cardTemplate;
}

// composeCard takes the student from the shared program state rather than from its arguments, so
// the fields are written there first and each call replaces the previous student. Only the
// finished canvas is returned.
QImage compose(const CardTemplate& cardTemplate, const QString& name, const QString& className,
               const QString& number, const QByteArray& photo = {}) {
    app::StudentFields& student = app::programState().cardStudent;
    student.name = name;
    student.className = className;
    student.number = number;
    student.photo = photo;
    app::CardCanvases canvases;
    app::composeCard(cardTemplate, canvases);
    return canvases.finished;
}

} // namespace

class CardCompositionTest : public QObject {
    Q_OBJECT
  private slots:
    void templateWithoutKeysTakesTheDefaults();
    void templateReadsPlacesAndStyles();
    void logicalKeysAreTrueOnlyForTrueText_data();
    void logicalKeysAreTrueOnlyForTrueText();
    void backgroundOfAnySizeGivesAFullCard_data();
    void backgroundOfAnySizeGivesAFullCard();
    void backgroundWithoutPictureTextKeepsTheBuiltInOne_data();
    void backgroundWithoutPictureTextKeepsTheBuiltInOne();
    void photoIsStretchedIntoTheFrame();
    void photoFollowsTheFramePlace();
    void emptyNumberDrawsNoText();
    void textsAreDrawnInTheirColour();
    void brokenPhotoAndBackgroundStillCompose();
    void studentWithoutPhotoShowsTheBackgroundInTheFrame();
    void cardPictureIsAWholeCardJpeg();
};

void CardCompositionTest::templateWithoutKeysTakesTheDefaults() {
    testing::ProgramFolder folder;
    // The settings file has only a class entry and no layout keys, so every place and style must
    // come from the built-in template.
    folder.writeSettingsFile(QStringLiteral("[sys]\n班级=一(1)班\n"));
    const CardTemplate t = loadedTemplate();
    QCOMPARE(t.background, app::assets::defaultCardBackground());
    // With no background file in the folder, the built-in background picture stays, 1024 x 707.
    QCOMPARE(t.backgroundPicture.size(), QSize(1024, 707));
    QCOMPARE(QPoint(t.photoLeft, t.photoTop), QPoint(16, 80));
    QCOMPARE(QPoint(t.name.left, t.name.top), QPoint(264, 105));
    QCOMPARE(QPoint(t.className.left, t.className.top), QPoint(268, 148));
    QCOMPARE(QPoint(t.number.left, t.number.top), QPoint(248, 187));
    // The three texts share one default style: black, neither bold nor italic.
    for (const app::CardTemplateText* text : {&t.name, &t.className, &t.number}) {
        QCOMPARE(text->colour, QColor(Qt::black));
        QVERIFY(!text->font.bold());
        QVERIFY(!text->font.italic());
        // No size in the layout: the label keeps a readable size of its own.
        QVERIFY(text->font.pixelSize() > 8);
    }
}

void CardCompositionTest::templateReadsPlacesAndStyles() {
    testing::ProgramFolder folder;
    // Fractional places are cut toward zero (20.9 to 20, 16.9 to 16, -3.5 to -3) and negative
    // places are kept. A key missing from a section keeps its default, as the class top of 148 and
    // the number left of 248 show.
    folder.writeSettingsFile(QStringLiteral("[sys]\n左边=20.9\n顶边=-12\n"
                                            "[姓名设置]\n左边=100\n顶边=16.9\n字体名称=黑体\n"
                                            "字体大小=14\n加粗=真\n倾斜=假\n字体颜色=255\n"
                                            "[班级设置]\n左边=-3.5\n倾斜=真\n字体颜色=16711680\n"
                                            "[编号设置]\n顶边=200\n字体大小=9\n"));
    const CardTemplate t = loadedTemplate();
    QCOMPARE(QPoint(t.photoLeft, t.photoTop), QPoint(20, -12));
    QCOMPARE(QPoint(t.name.left, t.name.top), QPoint(100, 16));
    QCOMPARE(t.name.font.family(), QStringLiteral("黑体"));
    QCOMPARE(platform::pointSizeOf(t.name.font), 14);
    QVERIFY(t.name.font.bold());
    QVERIFY(!t.name.font.italic());
    // The colour number 255 gives red and 16711680 gives blue, so red is read from the lowest byte
    // of the stored number.
    QCOMPARE(t.name.colour, QColor(Qt::red));
    QCOMPARE(QPoint(t.className.left, t.className.top), QPoint(-3, 148));
    QVERIFY(t.className.font.italic());
    QCOMPARE(t.className.colour, QColor(Qt::blue));
    QCOMPARE(QPoint(t.number.left, t.number.top), QPoint(248, 200));
    QCOMPARE(platform::pointSizeOf(t.number.font), 9);
}

// Only the exact true text of the first row counts as true; yes-like words, 1, true and an empty
// value all give false.
void CardCompositionTest::logicalKeysAreTrueOnlyForTrueText_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("真") << QStringLiteral("真") << true;
    QTest::newRow("假") << QStringLiteral("假") << false;
    QTest::newRow("是") << QStringLiteral("是") << false;
    QTest::newRow("1") << QStringLiteral("1") << false;
    QTest::newRow("true") << QStringLiteral("true") << false;
    QTest::newRow("empty") << QString() << false;
}

void CardCompositionTest::logicalKeysAreTrueOnlyForTrueText() {
    QFETCH(QString, value);
    QFETCH(bool, expected);
    testing::ProgramFolder folder;
    folder.writeSettingsFile(
        QStringLiteral("[姓名设置]\n加粗=%1\n倾斜=%1\n[编号设置]\n倾斜=%1\n").arg(value));
    const CardTemplate t = loadedTemplate();
    QCOMPARE(t.name.font.bold(), expected);
    QCOMPARE(t.name.font.italic(), expected);
    QCOMPARE(t.number.font.italic(), expected);
    // Number bold is never set in this file, so it stays off in every row, true value or not.
    QVERIFY(!t.number.font.bold());
}

void CardCompositionTest::backgroundOfAnySizeGivesAFullCard_data() {
    QTest::addColumn<QSize>("size");
    // A background smaller than the card, one at the built-in size, and a tall one of very
    // different shape.
    QTest::newRow("small") << QSize(50, 30);
    QTest::newRow("built-in size") << QSize(1024, 707);
    QTest::newRow("tall") << QSize(300, 2000);
}

void CardCompositionTest::backgroundOfAnySizeGivesAFullCard() {
    QFETCH(QSize, size);
    testing::ProgramFolder folder;
    writeBackground(folder, testing::makeJpeg(size.width(), size.height(), Qt::blue));
    const QImage card = compose(loadedTemplate(), {}, {}, {});
    // Whatever the background's size, the card is 400 x 260 and the background is scaled over all
    // of it, so the corner samples are blue even for the 50 x 30 picture.
    QCOMPARE(card.size(), QSize(400, 260));
    // The background covers the card to its corners.
    for (const QPoint p : {QPoint(5, 255), QPoint(200, 130), QPoint(395, 255), QPoint(395, 10)})
        QVERIFY2(near(card.pixel(p), Qt::blue), qPrintable(describe(card.pixel(p))));
}

void CardCompositionTest::backgroundWithoutPictureTextKeepsTheBuiltInOne_data() {
    QTest::addColumn<QByteArray>("bytes");
    // No file at all, a zero-length file, and bytes that begin with a zero byte.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("zero first byte") << QByteArray("\0JFIF", 5);
}

void CardCompositionTest::backgroundWithoutPictureTextKeepsTheBuiltInOne() {
    QFETCH(QByteArray, bytes);
    testing::ProgramFolder folder;
    // QByteArray("") is empty but not null, so the empty row writes a zero-length file while the
    // missing row writes none.
    if (!bytes.isNull())
        writeBackground(folder, bytes);
    const CardTemplate t = loadedTemplate();
    QCOMPARE(t.background, app::assets::defaultCardBackground());
    // The loaded template must compose the same pixels as the built-in one, so nothing of the
    // unusable file reaches the card.
    QCOMPARE(compose(t, {}, {}, {}), compose(app::builtInCardTemplate(), {}, {}, {}));
}

void CardCompositionTest::photoIsStretchedIntoTheFrame() {
    testing::ProgramFolder folder;
    writeBackground(folder, solidJpeg(1024, 707, Qt::blue));
    // The 170 x 210 photo does not have the frame's shape, so red at all four frame corners shows
    // it is stretched to fill the frame rather than fitted inside it.
    const QImage card = compose(loadedTemplate(), {}, {}, {}, solidJpeg(170, 210, Qt::red));
    // The frame at (16, 80), 128 x 160: red inside to its edges, blue right outside.
    for (const QPoint p :
         {QPoint(16, 80), QPoint(143, 80), QPoint(16, 239), QPoint(143, 239), QPoint(80, 160)})
        QVERIFY2(near(card.pixel(p), Qt::red), qPrintable(describe(card.pixel(p))));
    // One pixel past each edge of the frame (left, right, above and below) the background shows.
    for (const QPoint p : {QPoint(15, 160), QPoint(144, 160), QPoint(80, 79), QPoint(80, 240)})
        QVERIFY2(near(card.pixel(p), Qt::blue), qPrintable(describe(card.pixel(p))));
    // The decoded photo is kept in program state at its own size, not at the frame's size.
    QCOMPARE(app::programState().cardPhotoPicture.size(), QSize(170, 210));
}

void CardCompositionTest::photoFollowsTheFramePlace() {
    testing::ProgramFolder folder;
    // The photo place moves to (250, 10). With the 128 x 160 frame it covers columns 250 to 377
    // and rows 10 to 169, so (377, 169) is its last pixel and column 378 is just outside.
    folder.writeSettingsFile(QStringLiteral("[sys]\n左边=250\n顶边=10\n"));
    writeBackground(folder, solidJpeg(400, 260, Qt::blue));
    const QImage card = compose(loadedTemplate(), {}, {}, {}, solidJpeg(40, 40, Qt::red));
    QVERIFY(near(card.pixel(250, 10), Qt::red));
    QVERIFY(near(card.pixel(377, 169), Qt::red));
    QVERIFY(near(card.pixel(378, 100), Qt::blue));
    // The default frame's middle now shows the background, so nothing is drawn at the old place.
    QVERIFY(near(card.pixel(80, 160), Qt::blue));
}

void CardCompositionTest::emptyNumberDrawsNoText() {
    testing::ProgramFolder folder;
    writeBackground(folder, solidJpeg(400, 260, Qt::white));
    const CardTemplate t = loadedTemplate();
    // Three cards on one template: nothing, then name and class, then name, class and number,
    // differing only in what is drawn.
    const QImage blank = compose(t, {}, {}, {});
    const QImage withoutNumber = compose(t, QStringLiteral("张三"), QStringLiteral("一(1)班"), {});
    const QImage withNumber = compose(t, QStringLiteral("张三"), QStringLiteral("一(1)班"),
                                      QStringLiteral("20140701001"));
    // The band of the number, below the class text.
    const QRect numberBand(0, 185, 400, 75);
    QCOMPARE(withoutNumber.copy(numberBand), blank.copy(numberBand));
    QVERIFY(withNumber.copy(numberBand) != blank.copy(numberBand));
    // The rest of the card is the same with and without the number.
    const QRect above(0, 0, 400, 185);
    QCOMPARE(withNumber.copy(above), withoutNumber.copy(above));
    // Name and class do draw above the band, so the equality above does not just compare two blank
    // areas.
    QVERIFY(withoutNumber.copy(above) != blank.copy(above));
}

void CardCompositionTest::textsAreDrawnInTheirColour() {
    testing::ProgramFolder folder;
    // The number gets size 20, colour 255 and bold on a white background; the earlier test shows
    // that colour is red.
    folder.writeSettingsFile(QStringLiteral("[编号设置]\n字体大小=20\n字体颜色=255\n加粗=真\n"));
    writeBackground(folder, solidJpeg(400, 260, Qt::white));
    const QImage card = compose(loadedTemplate(), {}, {}, QStringLiteral("8888"));
    // Counts reddish pixels from the number's corner at (248, 187) to the card's edges. Tolerance
    // 40 lets edge-smoothed text count, and more than 50 shows red text was drawn.
    int red = 0;
    for (int y = 187; y < 260; ++y)
        for (int x = 248; x < 400; ++x)
            red += near(card.pixel(x, y), Qt::red, 40) ? 1 : 0;
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
    // Nothing is drawn left of or above the text's corner.
    for (int x = 0; x < 240; ++x)
        QVERIFY(near(card.pixel(x, 200), Qt::white, 20));
}

void CardCompositionTest::brokenPhotoAndBackgroundStillCompose() {
    testing::ProgramFolder folder;
    // Neither the background bytes nor the photo bytes decode, yet composing still gives a full
    // 400 x 260 card.
    writeBackground(folder, QByteArray("not a picture at all"));
    const CardTemplate t = loadedTemplate();
    // An unreadable background file leaves a null picture in the template.
    QVERIFY(t.backgroundPicture.isNull());
    const QImage card = compose(t, QStringLiteral("李四"), {}, {}, QByteArray("junk"));
    QCOMPARE(card.size(), QSize(400, 260));
    QVERIFY(app::programState().cardPhotoPicture.isNull());
}

void CardCompositionTest::studentWithoutPhotoShowsTheBackgroundInTheFrame() {
    testing::ProgramFolder folder;
    writeBackground(folder, solidJpeg(400, 260, Qt::blue));
    const CardTemplate t = loadedTemplate();
    QVERIFY(!platform::pictureFromBytes(t.photoFramePicture).isNull());
    const QImage card = compose(t, QStringLiteral("赵六"), {}, {});
    // The frame picture decodes even though the student has no photo. Sampling every 7 pixels over
    // the frame, columns 16 to 143 and rows 80 to 239, finds only background blue.
    for (int y = 80; y < 240; y += 7)
        for (int x = 16; x < 144; x += 7)
            QVERIFY2(near(card.pixel(x, y), Qt::blue), qPrintable(describe(card.pixel(x, y))));
}

void CardCompositionTest::cardPictureIsAWholeCardJpeg() {
    testing::ProgramFolder folder;
    app::CardCanvases canvases;
    // The student is written straight into program state before composing with the folder's
    // default template.
    app::programState().cardStudent = {solidJpeg(170, 210, Qt::red), QStringLiteral("王五"),
                                       QStringLiteral("001"), QStringLiteral("二(3)班"), 0};
    app::composeCard(loadedTemplate(), canvases);
    const QByteArray bytes = app::cardPicture(canvases);
    // The bytes must begin with the marker every JPEG stream starts with, then decode to the full
    // card size.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    const QImage decoded = platform::pictureFromBytes(bytes);
    QCOMPARE(decoded.size(), QSize(400, 260));
    // Red at the default frame's middle, with tolerance 24 for the encoding, shows the photo
    // survives into the encoded card.
    QVERIFY(near(decoded.pixel(80, 160), Qt::red, 24));
}

QTEST_MAIN(CardCompositionTest)
#include "tst_card_composition.moc"
