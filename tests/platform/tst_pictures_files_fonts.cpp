// Picture bytes, whole-file reads and writes, fonts and Windows colour values.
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

class TestPicturesFilesFonts : public QObject {
    Q_OBJECT
  private slots:
    void badBytesGiveNoPicture_data();
    void badBytesGiveNoPicture();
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
