// Picture bytes, whole-file reads and writes, fonts and Windows colour values.
#include "picture_files.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/picture_box.h"
#include "platform/pictures.h"
#include "platform/prompts.h"
#include "test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(platform::PictureFault)

class TestPicturesFilesFonts : public QObject {
    Q_OBJECT
  private slots:
    void badBytesGiveNoPicture_data();
    void badBytesGiveNoPicture();
    void picturesMustBeWholeAndOfUsableSize_data();
    void picturesMustBeWholeAndOfUsableSize();
    void pictureBytesAreJpeg();
    void pictureBoxKeepsTheBytes();
    void wholeFiles();
    void failedWriteKeepsTheOldFile();
    void windowsColourValues_data();
    void windowsColourValues();
    void fontSizesArePoints();
    void windowsFacesAreDrawnWithDebianFaces_data();
    void windowsFacesAreDrawnWithDebianFaces();
    void controlsThatNameNoFaceGetSong();
    void fontDialogShowsTheFaceThatDrawsAWindowsFace();
};

void TestPicturesFilesFonts::badBytesGiveNoPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = testing::makeJpeg(50, 40);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("这不是图片");
    QTest::newRow("JPEG start only") << jpeg.left(2);
    QTest::newRow("zeros") << QByteArray(5000, '\0');
    // A PNG header that claims 100000 x 100000 pixels: refused, not allocated.
    QTest::newRow("huge PNG header") << QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000186a0000186a00806000000a8520bc8");
}

void TestPicturesFilesFonts::badBytesGiveNoPicture() {
    QFETCH(QByteArray, bytes);
    QVERIFY(platform::pictureFromBytes(bytes).isNull());
    QVERIFY(!platform::isPicture(bytes));
}

void TestPicturesFilesFonts::picturesMustBeWholeAndOfUsableSize_data() {
    using platform::PictureFault;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureFault>("fault");
    // Every format of the open-picture dialog, whole and cut short as by a copy that stopped;
    // some decoders give a cut picture without an error, its missing part grey or empty.
    for (const char* format : {"jpeg", "progressive jpeg", "png", "bmp", "gif"}) {
        const QByteArray file = testing::pictureFile(format);
        QTest::addRow("%s, whole", format) << file << PictureFault::None;
        QTest::addRow("%s, first half", format)
            << file.left(file.size() / 2) << PictureFault::Incomplete;
    }
    // A PNG reader refuses a cut file itself, but takes one whose end chunk alone is short.
    for (const char* format : {"jpeg", "progressive jpeg", "bmp", "gif"}) {
        const QByteArray file = testing::pictureFile(format);
        QTest::addRow("%s, last 3 bytes missing", format)
            << file.left(file.size() - 3) << PictureFault::Incomplete;
    }
    // A camera's thumbnail has an end marker of its own, before the picture's.
    const QByteArray withThumbnail = testing::jpegWithThumbnail();
    QTest::newRow("JPEG with a thumbnail") << withThumbnail << PictureFault::None;
    QTest::newRow("JPEG with a thumbnail, cut after it")
        << withThumbnail.left(withThumbnail.size() * 3 / 4) << PictureFault::Incomplete;
    QTest::newRow("JPEG with bytes after its end")
        << testing::pictureFile("jpeg") + QByteArray(100, 'x') << PictureFault::None;
    // A few kilobytes whose header claims more pixels than any photo or card background needs.
    QTest::newRow("JPEG claiming 11000 x 11000")
        << testing::jpegClaimingSize(testing::pictureFile("jpeg"), 11000, 11000)
        << PictureFault::TooLarge;
    // One bit a pixel, 15 MB decoded, but 121 megapixels: what counts is the pixels.
    QImage blank(11000, 11000, QImage::Format_Mono);
    blank.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(blank.save(&buffer, "PNG"));
    QTest::newRow("PNG of 11000 x 11000") << png << PictureFault::TooLarge;
    QTest::newRow("text") << QByteArray("这不是图片") << PictureFault::NotAPicture;
    QTest::newRow("empty") << QByteArray() << PictureFault::NotAPicture;
}

void TestPicturesFilesFonts::picturesMustBeWholeAndOfUsableSize() {
    QFETCH(QByteArray, bytes);
    QFETCH(platform::PictureFault, fault);
    platform::PictureFault found = platform::PictureFault::None;
    const QImage picture = platform::pictureFromBytes(bytes, &found);
    QCOMPARE(found, fault);
    QCOMPARE(picture.isNull(), fault != platform::PictureFault::None);
    if (!picture.isNull())
        QCOMPARE(picture.size(), platform::declaredPictureSize(bytes));
    QCOMPARE(platform::isPicture(bytes), fault == platform::PictureFault::None);
}

void TestPicturesFilesFonts::pictureBytesAreJpeg() {
    const QImage decoded = platform::pictureFromBytes(testing::makeJpeg(50, 40));
    QCOMPARE(decoded.size(), QSize(50, 40));
    QImage seeThrough(8, 8, QImage::Format_ARGB32);
    seeThrough.fill(Qt::transparent);
    const platform::PictureBytes bytes = platform::pictureBytesOf(seeThrough);
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    // What is see-through shows as white.
    QVERIFY(platform::pictureFromBytes(bytes).pixelColor(4, 4).lightness() > 240);
    QVERIFY(platform::pictureBytesOf(QImage()).isEmpty());
}

void TestPicturesFilesFonts::pictureBoxKeepsTheBytes() {
    platform::PictureBox box;
    // Not a picture, but the box keeps the bytes as they were given (a photo is stored back
    // byte for byte).
    box.setShownPicture("junk");
    QCOMPARE(box.shownPicture(), QByteArray("junk"));
    const QByteArray jpeg = testing::makeJpeg(30, 30);
    box.setShownPicture(jpeg);
    QCOMPARE(box.shownPicture(), jpeg);
    box.resize(40, 40);
    QVERIFY(!box.grab().isNull());
}

void TestPicturesFilesFonts::wholeFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("照片.jpg"));
    QString error = "old";
    QVERIFY(platform::readFileBytes(path, &error).isEmpty());
    QVERIFY(error.isEmpty()); // missing is no error
    const QByteArray bytes = testing::makeJpeg(20, 20) + QByteArray(3, '\0');
    QVERIFY(platform::writeFileBytes(path, bytes));
    QCOMPARE(platform::readFileBytes(path), bytes);
    QVERIFY(platform::writeFileBytes(path, QByteArray()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(platform::readFileBytes(QString()).isEmpty());
}

void TestPicturesFilesFonts::failedWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(!platform::writeFileBytes(dir.filePath(QStringLiteral("无/此/目录/background")), "x",
                                      &error));
    QVERIFY(!error.isEmpty());
    // A folder in the file's place: the write fails and the folder stays.
    const QString folder = dir.filePath(QStringLiteral("background"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(!platform::writeFileBytes(folder, "x", &error));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestPicturesFilesFonts::windowsColourValues_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("red is the lowest byte") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("green") << 0x00FF00 << QColor(0, 255, 0);
    QTest::newRow("blue is the third byte") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x123456 << QColor(0x56, 0x34, 0x12);
}

void TestPicturesFilesFonts::windowsColourValues() {
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QCOMPARE(platform::colourFromWindowsValue(value), colour);
    QCOMPARE(platform::windowsValueOf(colour), value);
}

void TestPicturesFilesFonts::fontSizesArePoints() {
    const QFont font = platform::makeFont(QStringLiteral("WenQuanYi Micro Hei"), 12, true, false);
    QCOMPARE(font.pixelSize(), 16); // 12 points at 96 dots per inch
    QVERIFY(font.bold());
    QVERIFY(!font.italic());
    QCOMPARE(platform::pointSizeOf(font), 12);
    const platform::FontChoice choice{QStringLiteral("宋体"), 9, false, true, Qt::red};
    QCOMPARE(platform::pointSizeOf(platform::makeFont(choice)), 9);
    QVERIFY(platform::makeFont(choice).italic());
    // Size 0 (a settings file without the key) still gives a usable font.
    QVERIFY(platform::makeFont(QString(), 0, false, false).pixelSize() >= 1);
}

void TestPicturesFilesFonts::windowsFacesAreDrawnWithDebianFaces_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("drawnWith");
    const QList<std::pair<const char*, const char*>> faces = {
        {"宋体", "AR PL UMing CN"},
        {"SimSun", "AR PL UMing CN"},
        {"新宋体", "AR PL UMing CN"},
        {"黑体", "WenQuanYi Zen Hei"},
        {"微软雅黑", "WenQuanYi Micro Hei"},
        {"Microsoft YaHei", "WenQuanYi Micro Hei"},
        {"楷体", "AR PL UKai CN"},
        {"隶书", "AR PL UKai CN"},
        {"华文琥珀", "Smiley Sans"},
        // An installed face is drawn with itself.
        {"WenQuanYi Zen Hei", "WenQuanYi Zen Hei"},
    };
    for (const auto& [face, drawnWith] : faces)
        QTest::newRow(face) << QString::fromUtf8(face) << QString::fromUtf8(drawnWith);
}

void TestPicturesFilesFonts::windowsFacesAreDrawnWithDebianFaces() {
    QFETCH(QString, face);
    QFETCH(QString, drawnWith);
    const QFont font = platform::makeFont(face, 12, false, false);
    QCOMPARE(QFontInfo(font).family(), drawnWith);
    // The font keeps the name it was given: that is what a label gives back to be stored.
    QCOMPARE(font.family(), face);
}

void TestPicturesFilesFonts::controlsThatNameNoFaceGetSong() {
    QLineEdit box;
    QCOMPARE(box.font().family(), QStringLiteral("宋体"));
    QCOMPARE(QFontInfo(box.font()).family(), QStringLiteral("AR PL UMing CN"));
    QCOMPARE(platform::pointSizeOf(box.font()), 9);
}

void TestPicturesFilesFonts::fontDialogShowsTheFaceThatDrawsAWindowsFace() {
    QString shownFace;
    // Looks at the real dialog from inside its own event loop, then cancels it.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFontDialog*>(modal))
            shownFace = dialog->currentFont().family();
        if (modal)
            modal->close();
    });
    platform::QtPrompts prompts;
    QVERIFY(!prompts.chooseFont({QStringLiteral("微软雅黑"), 16, false, false, Qt::black}));
    QCOMPARE(shownFace, QStringLiteral("WenQuanYi Micro Hei"));
}

QTEST_MAIN(TestPicturesFilesFonts)
#include "tst_pictures_files_fonts.moc"
