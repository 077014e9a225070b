// The capture windows replacing each other.
#include "app/capture/mode_switch.h"
#include "platform/video_device.h"
#include "platform/windows.h"

#include <QtTest>

namespace {

// A capture window stand-in: it has live video and notes what it found at its creation.
class VideoWindow : public platform::Window {
  public:
    // Each window gets its own device on a live test-pattern source, so the test needs no camera
    // and can check any window's video for liveness.
    VideoWindow() {
        video = new platform::VideoDevice(this);
        video->setSourceDescription(QStringLiteral("videotestsrc is-live=true"));
    }
    // On creation the override counts itself and notes whether any other loaded VideoWindow still
    // had live video at that moment. Only then does it start its own video, so otherWasLive shows
    // whether the replaced window had stopped first.
    void windowCreated() override {
        ++created;
        for (platform::Window* w : platform::loadedWindows())
            if (auto* other = dynamic_cast<VideoWindow*>(w); other && other != this)
                otherWasLive = otherWasLive || other->video->isLive();
        video->start();
    }
    platform::VideoDevice* video = nullptr;
    int created = 0;
    bool otherWasLive = false;
};

// Becomes null once the window it points to is deleted, so tests can tell whether the last made
// window still exists.
QPointer<VideoWindow> lastMade;
int makes = 0;

// Maker handed to switchCaptureWindow; makes counts its calls, which tells a test whether a switch
// built a new window.
platform::Window* makeVideoWindow() {
    ++makes;
    lastMade = new VideoWindow;
    return lastMade;
}

// A maker that yields no window, for the case where no replacement can be made.
platform::Window* makeNothing() {
    return nullptr;
}

} // namespace

class TestModeSwitch : public QObject {
    Q_OBJECT

  private slots:
    void otherWindowTakesThePlace() {
        auto* first = new VideoWindow;
        platform::loadWindowModeless(first);
        QTRY_VERIFY_WITH_TIMEOUT(first->video->isLive(), 20000);
        QPointer<VideoWindow> firstAlive(first);

        app::switchCaptureWindow(first, makeVideoWindow);

        QVERIFY(lastMade);
        QCOMPARE(lastMade->created, 1);
        QVERIFY(lastMade->isLoaded());
        QVERIFY(!lastMade->otherWasLive); // the camera was free when the other window started
        // The first window's deletion is deferred, so firstAlive goes null only after deferred
        // deletions are processed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!firstAlive);
        QCOMPARE(platform::loadedWindows().size(), 1);

        // Switching again while a window of that maker is loaded loads no second one.
        auto* third = new VideoWindow;
        platform::loadWindowModeless(third);
        const int makesBefore = makes;
        app::switchCaptureWindow(third, makeVideoWindow);
        QCOMPARE(makes, makesBefore);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(platform::loadedWindows().size(), 1);
        // Closes the remaining window so the next test starts with none loaded.
        platform::closeWindow(lastMade);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void withoutTheOtherWindowNothingHappens() {
        auto* window = new VideoWindow;
        platform::loadWindowModeless(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->video->isLive(), 20000);
        app::switchCaptureWindow(window, makeNothing);
        QVERIFY(window->isLoaded());
        QVERIFY(window->video->isLive());
        platform::closeWindow(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestModeSwitch)
#include "tst_mode_switch.moc"
