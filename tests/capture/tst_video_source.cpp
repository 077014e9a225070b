// Where the live video comes from: the environment for demos and tests, else the settings
// file, else the first webcam.
#include "app/capture/video_source.h"
#include "test_support.h"

#include <QtTest>

class TestVideoSource : public QObject {
    Q_OBJECT

  private slots:
    // Runs after each row, so a variable set by one row cannot leak into the next row or test.
    void cleanup() { qunsetenv("VELTRINO_VIDEO_SOURCE"); }

    // Each row gives the environment variable's value (null meaning unset), the settings file text
    // and the source expected. The rows go from no setting at all to the environment overriding
    // the file.
    void chosenSource_data() {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set: the first webcam")
            << QByteArray() << QStringLiteral("[sys]\n") << QStringLiteral("v4l2src");
        QTest::newRow("the settings file")
            << QByteArray() << QStringLiteral("[sys]\n视频源=v4l2src device=/dev/video2\n")
            << QStringLiteral("v4l2src device=/dev/video2");
        QTest::newRow("an empty key keeps the webcam")
            << QByteArray() << QStringLiteral("[sys]\n视频源=\n") << QStringLiteral("v4l2src");
        QTest::newRow("the environment wins")
            << QByteArray("videotestsrc is-live=true")
            << QStringLiteral("[sys]\n视频源=v4l2src device=/dev/video2\n")
            << QStringLiteral("videotestsrc is-live=true");
        // A value of only spaces counts as unset, so the settings file's source is used.
        QTest::newRow("a blank environment is not set")
            << QByteArray("  ") << QStringLiteral("[sys]\n视频源=videotestsrc\n")
            << QStringLiteral("videotestsrc");
    }

    void chosenSource() {
        QFETCH(QByteArray, environment);
        QFETCH(QString, settings);
        QFETCH(QString, expected);
        testing::ProgramFolder folder;
        folder.writeSettingsFile(settings);
        // Only a null array leaves the variable unset; the blank row's two spaces are really set.
        if (environment.isNull())
            qunsetenv("VELTRINO_VIDEO_SOURCE");
        else
            qputenv("VELTRINO_VIDEO_SOURCE", environment);
        QCOMPARE(app::videoSourceSetting(), expected);
    }
};

QTEST_MAIN(TestVideoSource)
#include "tst_video_source.moc"
