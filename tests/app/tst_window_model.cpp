// Windows loaded modally and not: when their creation handler runs, when a load returns, and
// that a mode switch (load the other window, then close one's own) keeps the program running.
#include "app/program_state.h"
#include "app/start.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QTest>
#include <QTimer>

namespace {

// One event log shared by every window and test; each test that compares it clears it first.
QStringList events;

// Closes itself only from a zero-delay timer after creation, so it is still loaded when the start
// window closes and keeps the program running past that close.
class OtherCaptureWindow : public platform::Window {
    Q_OBJECT
  public:
    void windowCreated() override {
        events << QStringLiteral("other created");
        QTimer::singleShot(0, this, [this] {
            events << QStringLiteral("other closes");
            platform::closeWindow(this);
        });
    }
};

// The queued call makes the switch happen after the creation handler has returned and the loop is
// running; the expected event order shows the other window's creation handler runs inside
// loadWindowModeless, before this window closes.
class SwitchingStartWindow : public platform::Window {
    Q_OBJECT
  public:
    void windowCreated() override {
        events << QStringLiteral("start created");
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A mode switch: the other window first, then this one closes.
                platform::loadWindowModeless(new OtherCaptureWindow);
                events << QStringLiteral("start closes");
                platform::closeWindow(this);
            },
            Qt::QueuedConnection);
    }
};

class ToolWindow : public platform::Window {
    Q_OBJECT
  public:
    void windowCreated() override {
        events << QStringLiteral("tool created");
        // Records whether the window was already visible in its creation handler;
        // modalLoadReturnsWhenClosed expects it was not.
        shownWhenCreated = isVisible();
    }
    bool shownWhenCreated = true;

  protected:
    void windowClosing() override { events << QStringLiteral("tool closing"); }
};

class SelfClosingTool : public platform::Window {
    Q_OBJECT
  public:
    // Closes inside its own creation handler, so the window is gone before either kind of load
    // returns.
    void windowCreated() override { platform::closeWindow(this); }
};

} // namespace

class TestWindowModel : public QObject {
    Q_OBJECT
  private slots:
    void modeSwitchKeepsTheProgramRunning();
    void modalLoadReturnsWhenClosed();
    void userCloseEndsAModalLoad();
    void windowClosedByItsCreationHandler();
    void modelessLoadReturnsAtOnce();
};

// The loop returns only after the second window closes, with exit code 0, no window loaded and
// exactly one release.
void TestWindowModel::modeSwitchKeepsTheProgramRunning() {
    testing::ProgramFolder folder;
    events.clear();
    const int releasesBefore = app::releaseCount();
    const int code = app::startProgram([] { return new SwitchingStartWindow; });
    events << QStringLiteral("loop returned");
    QCOMPARE(code, 0);
    QCOMPARE(events, (QStringList{"start created", "other created", "start closes", "other closes",
                                  "loop returned"}));
    QVERIFY(platform::loadedWindows().isEmpty());
    QCOMPARE(app::releaseCount() - releasesBefore, 1);
}

void TestWindowModel::modalLoadReturnsWhenClosed() {
    events.clear();
    auto* tool = new ToolWindow;
    // The QPointer tolerates the window being deleted after it closes, which the later checks rely
    // on.
    QPointer<ToolWindow> guard(tool);
    bool loadedMeanwhile = false;
    // The timer is set before the modal load and fires from inside it, showing the window is
    // loaded, visible and modal while the load waits.
    QTimer::singleShot(0, [&] {
        loadedMeanwhile =
            platform::isWindowLoaded<ToolWindow>() && tool->isVisible() && tool->isModal();
        events << QStringLiteral("closing it");
        platform::closeWindow(tool);
    });
    platform::loadWindowModal(tool);
    events << QStringLiteral("load returned");
    QCOMPARE(events, (QStringList{"tool created", "closing it", "tool closing", "load returned"}));
    QVERIFY(loadedMeanwhile);
    QVERIFY(!guard || !guard->shownWhenCreated);
    QVERIFY(!platform::isWindowLoaded<ToolWindow>());
    // The window goes once it is closed.
    QTRY_VERIFY(guard.isNull());
}

void TestWindowModel::userCloseEndsAModalLoad() {
    events.clear();
    auto* tool = new ToolWindow;
    // The close box: a close request from the window system.
    QTimer::singleShot(0, tool, [tool] { tool->close(); });
    platform::loadWindowModal(tool);
    QCOMPARE(events, (QStringList{"tool created", "tool closing"}));
    QVERIFY(!platform::isWindowLoaded<ToolWindow>());
}

void TestWindowModel::windowClosedByItsCreationHandler() {
    platform::loadWindowModal(new SelfClosingTool);
    QVERIFY(!platform::isWindowLoaded<SelfClosingTool>());
    platform::loadWindowModeless(new SelfClosingTool);
    QVERIFY(!platform::isWindowLoaded<SelfClosingTool>());
}

// A modeless load returns right after the creation handler, with the window shown, and closing it
// runs the closing handler before closeWindow returns.
void TestWindowModel::modelessLoadReturnsAtOnce() {
    events.clear();
    auto* tool = new ToolWindow;
    platform::loadWindowModeless(tool);
    QCOMPARE(events, QStringList{"tool created"});
    QVERIFY(platform::isWindowLoaded<ToolWindow>());
    QCOMPARE(platform::loadedWindow<ToolWindow>(), tool);
    QVERIFY(tool->isVisible());
    platform::closeWindow(tool);
    QVERIFY(!platform::isWindowLoaded<ToolWindow>());
    QCOMPARE(events, (QStringList{"tool created", "tool closing"}));
}

QTEST_MAIN(TestWindowModel)
#include "tst_window_model.moc"
