// The video device control: live pictures from a GStreamer source sending raw or JPEG frames,
// stills, the frame size it asks for, and a control without a device.
#include "platform/pictures.h"
#include "platform/video_device.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kTestSource = QStringLiteral("videotestsrc is-live=true");
}

class TestVideoDevice : public QObject {
    Q_OBJECT

  private slots:
    void liveSourceGivesStills_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::newRow("raw frames")
            << kTestSource + QStringLiteral(" pattern=blue") << QSize(640, 480);
        // A camera that sends motion JPEG.
        QTest::newRow("JPEG frames")
            << kTestSource +
                   QStringLiteral(" pattern=blue ! video/x-raw,width=1280,height=720 ! jpegenc")
            << QSize(1280, 720);
    }

    void liveSourceGivesStills() {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        platform::VideoDevice video;
        video.resize(365, 254);
        video.setSourceDescription(source);
        QSignalSpy frames(&video, &platform::VideoDevice::frameArrived);
        QVERIFY(video.start());
        QTRY_VERIFY_WITH_TIMEOUT(video.isLive(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 20000);
        QVERIFY(video.statusText().isEmpty());

        const QImage still = platform::pictureFromBytes(video.snapshot());
        QCOMPARE(still.size(), size);
        const QColor centre = still.pixel(size.width() / 2, size.height() / 2);
        QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
        QCOMPARE(video.currentFrame().size(), size);

        // What the control shows is the live picture.
        const QImage shown = video.grab().toImage();
        QVERIFY(QColor(shown.pixel(180, 127)).blue() > 200);

        video.stop();
        QVERIFY(!video.isLive());
        QVERIFY(video.snapshot().isEmpty());
    }

    // The control asks for 640 x 480 or more, as small as serves; a source that gives only
    // other sizes still shows them.
    void frameSizeFollowsWhatTheSourceOffers_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::newRow("any size: the least that serves") << kTestSource << QSize(640, 480);
        QTest::newRow("one size set in the source")
            << kTestSource + QStringLiteral(" ! video/x-raw,width=1280,height=720")
            << QSize(1280, 720);
        QTest::newRow("only a smaller size")
            << kTestSource + QStringLiteral(" ! video/x-raw,width=320,height=240")
            << QSize(320, 240);
        // An encoder offers any size before it knows its input: the one it gets still shows.
        QTest::newRow("JPEG at its one size")
            << kTestSource + QStringLiteral(" ! video/x-raw,width=1280,height=720 ! jpegenc")
            << QSize(1280, 720);
        QTest::newRow("JPEG at any size")
            << kTestSource + QStringLiteral(" ! jpegenc") << QSize(640, 480);
    }

    void frameSizeFollowsWhatTheSourceOffers() {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        platform::VideoDevice video;
        video.setSourceDescription(source);
        QVERIFY(video.start());
        QTRY_VERIFY_WITH_TIMEOUT(video.isLive(), 20000);
        QCOMPARE(video.currentFrame().size(), size);
    }

    void withoutDeviceTheControlSaysSo_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("no camera") << QStringLiteral("v4l2src device=/dev/veltrino-none");
        QTest::newRow("unknown element") << QStringLiteral("veltrinonosuchsrc");
        QTest::newRow("nothing set") << QString();
    }

    void withoutDeviceTheControlSaysSo() {
        QFETCH(QString, source);
        platform::VideoDevice video;
        video.resize(365, 254);
        video.setSourceDescription(source);
        QVERIFY(!video.start());
        QVERIFY(!video.isLive());
        QVERIFY(video.snapshot().isEmpty());
        QVERIFY(video.currentFrame().isNull());
        QCOMPARE(video.statusText(), QStringLiteral("未检测到视频设备"));
        // It still paints (its message) and keeps working when started again on a real source.
        QVERIFY(!video.grab().isNull());
        video.setSourceDescription(kTestSource);
        QVERIFY(video.start());
        QTRY_VERIFY_WITH_TIMEOUT(video.isLive(), 20000);
    }

    void restartAndDestroyWhileRunning() {
        for (int round = 0; round < 3; ++round) {
            auto video = std::make_unique<platform::VideoDevice>();
            video->setSourceDescription(kTestSource);
            QVERIFY(video->start());
            QVERIFY(video->start()); // a restart replaces the running pipeline
            QTRY_VERIFY_WITH_TIMEOUT(video->isLive(), 20000);
            // Destroyed with frames still queued for the GUI thread: none may reach it.
            video.reset();
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(TestVideoDevice)
#include "tst_video_device.moc"
