// What every window of the program shares: the program icon, its fixed size and its title.
#include "app/windows.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QTest>

#include <memory>

using Maker = platform::Window* (*)();
// Registers the function-pointer type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Maker)

class TestProgramWindows : public QObject {
    Q_OBJECT
  private slots:
    void windowHasIconFixedSizeAndTitle_data();
    void windowHasIconFixedSizeAndTitle();
};

void TestProgramWindows::windowHasIconFixedSizeAndTitle_data() {
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    // Both capture windows share one size and the program's title; the other windows have titles
    // of their own.
    QTest::newRow("direct capture")
        << Maker(app::makeDirectCaptureWindow) << QSize(956, 709) << QStringLiteral("Orvandel");
    QTest::newRow("roster capture")
        << Maker(app::makeRosterCaptureWindow) << QSize(956, 709) << QStringLiteral("Orvandel");
    QTest::newRow("records") << Maker(app::makeRecordsWindow) << QSize(777, 513)
                             << QStringLiteral("数据修改");
    QTest::newRow("card sheet") << Maker(app::makeCardSheetWindow) << QSize(969, 702)
                                << QStringLiteral("证件预览");
    QTest::newRow("card designer")
        << Maker(app::makeCardDesignerWindow) << QSize(1010, 454) << QStringLiteral("证件设计");
    QTest::newRow("settings") << Maker(app::makeSettingsWindow) << QSize(380, 250)
                              << QStringLiteral("证件设置");
}

void TestProgramWindows::windowHasIconFixedSizeAndTitle() {
    QFETCH(Maker, maker);
    QFETCH(QSize, size);
    QFETCH(QString, title);
    // Declared before the window, so the folder outlives it: the unique_ptr is destroyed first.
    testing::ProgramFolder folder;
    // Made, not loaded: only what the window is given before its creation handler runs.
    std::unique_ptr<platform::Window> window(maker());
    // unique_ptr deletes the window directly; it is never loaded or closed, so no closing handler
    // runs.
    QVERIFY(window);
    QVERIFY(!window->windowIcon().isNull());
    // A minimum size equal to the maximum means the window cannot be resized.
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(window->windowTitle(), title);
}

QTEST_MAIN(TestProgramWindows)
#include "tst_program_windows.moc"
