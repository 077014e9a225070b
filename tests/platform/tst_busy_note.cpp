// The busy note: it says its text over the active window, holds the operator's input to the
// windows (application modal), cannot be closed, and goes with its object, pointer and all.
#include "platform/busy_note.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestBusyNote : public QObject {
    Q_OBJECT
  private slots:
    void saysItsTextOverTheActiveWindowUntilItGoes();
};

void TestBusyNote::saysItsTextOverTheActiveWindowUntilItGoes() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvandel"));
    window.setGeometry(100, 100, 600, 400);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QPointer<QWidget> shown;
    {
        platform::BusyNote note(QStringLiteral("正在打开学生名单……"));
        shown = note.window();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), shown.data());
        QCOMPARE(shown->windowTitle(), QStringLiteral("Orvandel"));
        QStringList texts;
        for (const QLabel* label : shown->findChildren<QLabel*>())
            texts << label->text();
        QCOMPARE(texts, QStringList({QStringLiteral("正在打开学生名单……")}));
        QVERIFY(window.geometry().contains(shown->geometry().center()));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The step under it goes on whatever the operator does.
        QVERIFY(!shown->close());
        QVERIFY(shown->isVisible());
    }
    QVERIFY(!shown);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestBusyNote)
#include "tst_busy_note.moc"
