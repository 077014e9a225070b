// The built-in pictures and the icon come out of the program's resources whole: each decodes
// to the size the windows and the card composition count on.
#include "app/assets.h"
#include "platform/pictures.h"

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QtTest>

#include <functional>

namespace {

// The start-of-frame marker of a JPEG: 0xC0 baseline, 0xC2 progressive; 0 when none is found
// before the first scan.
int jpegFrameMarker(const QByteArray& bytes) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return 0;
    qsizetype i = 2;
    while (i + 4 <= bytes.size() && at(i) == 0xFF) {
        const int marker = at(i + 1);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        if (marker == 0xDA)
            return 0;
        i += 2 + (at(i + 2) << 8 | at(i + 3));
    }
    return 0;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

  private slots:
    void builtInPictureDecodesToItsSize_data() {
        QTest::addColumn<std::function<platform::PictureBytes()>>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("default capture")
            << std::function(app::assets::defaultCapturePicture) << QSize(372, 238);
        QTest::newRow("window background")
            << std::function(app::assets::windowBackgroundPicture) << QSize(800, 600);
        QTest::newRow("card background")
            << std::function(app::assets::defaultCardBackground) << QSize(1024, 707);
        QTest::newRow("photo placeholder")
            << std::function(app::assets::photoFramePlaceholder) << QSize(261, 319);
    }
    void builtInPictureDecodesToItsSize() {
        QFETCH(std::function<platform::PictureBytes()>, picture);
        QFETCH(QSize, size);
        const platform::PictureBytes bytes = picture();
        QVERIFY(!bytes.isEmpty());
        // Stored pictures are copied into every card and database row: keep them light.
        QVERIFY2(bytes.size() < 120 * 1024, qPrintable(QString::number(bytes.size())));

        QBuffer buffer;
        buffer.setData(bytes);
        QCOMPARE(QImageReader(&buffer).format(), QByteArray("jpeg"));
        QCOMPARE(platform::pictureFromBytes(bytes).size(), size);
    }

    void defaultCapturePictureIsProgressive() {
        QCOMPARE(jpegFrameMarker(app::assets::defaultCapturePicture()), 0xC2);
    }

    void iconHasAllSevenSizes() {
        const QList<int> sizes{16, 24, 32, 48, 64, 128, 256};
        const QIcon icon = app::assets::programIcon();
        QList<QSize> expected;
        for (int size : sizes)
            expected << QSize(size, size);
        QCOMPARE(icon.availableSizes(), expected);
        for (int size : sizes) {
            // Each size is a file of its own, drawn for that size, with a see-through corner.
            const QImage image(QStringLiteral(":/assets/icon/veltrino-%1.png").arg(size));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
        }
    }
};

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
