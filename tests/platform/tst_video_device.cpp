// The video device control: live pictures from a GStreamer source, stills, and a control
// without a device.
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
    void liveSourceGivesStills() {
        platform::VideoDevice video;
        video.resize(365, 254);
        video.setSourceDescription(kTestSource + QStringLiteral(" pattern=blue"));
        QSignalSpy frames(&video, &platform::VideoDevice::frameArrived);
        QVERIFY(video.start());
        QTRY_VERIFY_WITH_TIMEOUT(video.isLive(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 20000);
        QVERIFY(video.statusText().isEmpty());

        const QImage still = platform::pictureFromBytes(video.snapshot());
        QCOMPARE(still.size(), QSize(320, 240));
        const QColor centre = still.pixel(160, 120);
        QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
        QCOMPARE(video.currentFrame().size(), QSize(320, 240));

        // What the control shows is the live picture.
        const QImage shown = video.grab().toImage();
        QVERIFY(QColor(shown.pixel(180, 127)).blue() > 200);

        video.stop();
        QVERIFY(!video.isLive());
        QVERIFY(video.snapshot().isEmpty());
    }

    void sourceFragmentSetsTheFrameSize() {
        platform::VideoDevice video;
        video.setSourceDescription(kTestSource +
                                   QStringLiteral(" ! video/x-raw,width=1280,height=720"));
        QVERIFY(video.start());
        QTRY_VERIFY_WITH_TIMEOUT(video.isLive(), 20000);
        QCOMPARE(video.currentFrame().size(), QSize(1280, 720));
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
