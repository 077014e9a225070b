// The program's start and end: the loop returns when the start window closes, the exit code
// is 0 and the program-wide state is released exactly once.
#include "app/program_state.h"
#include "app/start.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QTest>

namespace {

class ClosingStartWindow : public platform::Window {
  public:
    void windowCreated() override {
        app::ProgramState& state = app::programState();
        state.programFolder = platform::getProgramFolder();
        app::readClassList();
        state.copiedCard = "card";
        state.recordsStudent.name = QStringLiteral("张三");
        createdWhileStarting = true;
        QMetaObject::invokeMethod(
            this, [this] { platform::closeWindow(this); }, Qt::QueuedConnection);
    }
    static inline bool createdWhileStarting = false;
};

} // namespace

class TestStart : public QObject {
    Q_OBJECT
  private slots:
    void startRunsAndEnds();
};

void TestStart::startRunsAndEnds() {
    testing::ProgramFolder folder;
    app::programState().classList = QStringList{"旧"};
    const int releasesBefore = app::releaseCount();
    bool loadedWhenReleased = true;
    int releasesWhenProbed = -1;
    const int code = app::startProgram([&]() -> platform::Window* {
        // Registered after the program's own routine, so it runs right after it.
        platform::registerExitRoutine([&] {
            loadedWhenReleased = !platform::loadedWindows().isEmpty();
            releasesWhenProbed = app::releaseCount() - releasesBefore;
        });
        return new ClosingStartWindow;
    });
    QCOMPARE(code, 0);
    QVERIFY(ClosingStartWindow::createdWhileStarting);
    QCOMPARE(app::releaseCount() - releasesBefore, 1);
    QCOMPARE(releasesWhenProbed, 1);
    QVERIFY(!loadedWhenReleased);
    const app::ProgramState& state = app::programState();
    QVERIFY(state.programFolder.isEmpty());
    QVERIFY(state.classList.isEmpty());
    QVERIFY(state.copiedCard.isEmpty());
    QVERIFY(state.recordsStudent.name.isEmpty());
    // The routines never run a second time, not even when the process ends.
    platform::runExitRoutines();
    QCOMPARE(app::releaseCount() - releasesBefore, 1);
}

QTEST_MAIN(TestStart)
#include "tst_start.moc"
