// The list: which row is the chosen one, and when rowChosen is raised.
#include "platform/list_view.h"

#include <QSignalSpy>
#include <QTest>

using platform::ListView;

// Each test gets a new, shown ListView with a spy on rowChosen, both made in init and dropped in
// cleanup.
class TestListView : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void appendNeverChooses();
    void selectRowRaisesInsideTheCall();
    void selectingTheChosenRowAgainRaisesNothing();
    void deleteTheChosenRow();
    void deleteAnotherRowKeepsTheChoice();
    void indexesWithoutRow();
    void clearRowsLeavesNoneChosen();
    void userClickChooses();
    void userKeysChoose();

  private:
    // Row i gets the class 七(i)班, item value 100 + i, name 学生i, and its number padded to three
    // digits; for example, i = 7 gives "007".
    void fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            m_list->appendRow(QStringLiteral("七(%1)班").arg(i), 100 + i);
            m_list->setCellText(i, 1, QStringLiteral("学生%1").arg(i));
            m_list->setCellText(i, 2, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        }
    }
    std::unique_ptr<ListView> m_list;
    // Counts rowChosen signals since init or the last clear().
    std::unique_ptr<QSignalSpy> m_chosen;
};

void TestListView::init() {
    m_list = std::make_unique<ListView>();
    m_list->setHeadings({"班级", "姓名", "编号"});
    m_list->resize(300, 400);
    m_list->show();
    // Clicks need the list on screen, since visualItemRect gives positions inside the shown
    // viewport.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // The spy is made after setup, so only signals raised by the tests are counted.
    m_chosen = std::make_unique<QSignalSpy>(m_list.get(), &ListView::rowChosen);
}

void TestListView::cleanup() {
    // The spy goes first, while the list it watches still exists.
    m_chosen.reset();
    m_list.reset();
}

void TestListView::appendNeverChooses() {
    fill(3);
    QCOMPARE(m_list->rowCount(), 3);
    QCOMPARE(m_list->cellText(2, 0), QStringLiteral("七(2)班"));
    QCOMPARE(m_list->cellText(1, 1), QStringLiteral("学生1"));
    QCOMPARE(m_list->cellText(0, 2), QStringLiteral("000"));
    QCOMPARE(m_list->rowItemValue(1).toInt(), 101);
    QCOMPARE(m_list->selectedRow(), -1);
    // A queued signal would arrive here; the count stays 0.
    QCoreApplication::processEvents();
    QCOMPARE(m_chosen->count(), 0);
    // Appending below a chosen row keeps that choice.
    m_list->selectRow(0);
    m_list->appendRow("八(1)班", 7);
    QCOMPARE(m_list->selectedRow(), 0);
    // The one signal is from selectRow(0); appendRow raised none.
    QCOMPARE(m_chosen->count(), 1);
}

void TestListView::selectRowRaisesInsideTheCall() {
    fill(3);
    // The handler reads the chosen row while selectRow is still running.
    QList<int> seen;
    connect(m_list.get(), &ListView::rowChosen, this, [&] { seen << m_list->selectedRow(); });
    m_list->selectRow(1);
    // The signal is raised during selectRow itself, after selectedRow already returns the new row.
    QCOMPARE(seen, QList<int>{1});
    m_list->selectRow(2);
    QCOMPARE(seen, (QList<int>{1, 2}));
    QCOMPARE(m_list->selectedRow(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_chosen->count(), 2);
}

void TestListView::selectingTheChosenRowAgainRaisesNothing() {
    fill(3);
    m_list->selectRow(1);
    QCOMPARE(m_chosen->count(), 1);
    m_list->selectRow(1);
    QCoreApplication::processEvents();
    // The second selectRow(1) raised nothing.
    QCOMPARE(m_chosen->count(), 1);
    QCOMPARE(m_list->selectedRow(), 1);
}

void TestListView::deleteTheChosenRow() {
    fill(4);
    m_list->selectRow(1);
    m_chosen->clear();
    m_list->deleteRow(1);
    QCoreApplication::processEvents();
    QCOMPARE(m_list->rowCount(), 3);
    QCOMPARE(m_list->selectedRow(), -1);
    QCOMPARE(m_chosen->count(), 0);
    QVERIFY(m_list->selectedItems().isEmpty());
    // The rows below move up: old row 2 is now row 1.
    QCOMPARE(m_list->cellText(1, 1), QStringLiteral("学生2"));
    // The row that moved into the deleted one's place can be chosen, and that is a new choice.
    m_list->selectRow(1);
    QCOMPARE(m_chosen->count(), 1);
    QCOMPARE(m_list->selectedRow(), 1);
    // Its value, 102, shows that it is the old row 2.
    QCOMPARE(m_list->rowItemValue(m_list->selectedRow()).toInt(), 102);
    // Deleting the last row while it is chosen.
    m_list->selectRow(2);
    m_chosen->clear();
    m_list->deleteRow(2);
    QCOMPARE(m_list->selectedRow(), -1);
    QCOMPARE(m_chosen->count(), 0);
}

void TestListView::deleteAnotherRowKeepsTheChoice() {
    fill(5);
    m_list->selectRow(3);
    m_chosen->clear();
    m_list->deleteRow(0); // above: the chosen row moves up one
    QCOMPARE(m_list->selectedRow(), 2);
    QCOMPARE(m_list->cellText(m_list->selectedRow(), 1), QStringLiteral("学生3"));
    // After the first delete there are four rows, and row 3 lies below the chosen row 2.
    m_list->deleteRow(3); // below: nothing moves
    QCOMPARE(m_list->selectedRow(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_chosen->count(), 0);
    // Choosing it again is no new choice.
    m_list->selectRow(2);
    // The choice survived both deletes, so choosing it again raises nothing.
    QCOMPARE(m_chosen->count(), 0);
}

void TestListView::indexesWithoutRow() {
    fill(2);
    // -1, the row count and a far index are all ignored by every call.
    for (int row : {-1, 2, 99}) {
        m_list->setCellText(row, 0, "x");
        QCOMPARE(m_list->cellText(row, 0), QString());
        QVERIFY(!m_list->rowItemValue(row).isValid());
        m_list->scrollToRow(row);
        m_list->deleteRow(row);
        m_list->selectRow(row);
    }
    // Column 7 is beyond the three headings.
    m_list->setCellText(0, 7, "x");
    QCOMPARE(m_list->cellText(0, 7), QString());
    QCOMPARE(m_list->rowCount(), 2);
    QCOMPARE(m_list->selectedRow(), -1);
    QCOMPARE(m_chosen->count(), 0);
    // With a row chosen, an index with no row keeps that choice.
    m_list->selectRow(1);
    m_list->selectRow(2);
    m_list->selectRow(-1);
    // Neither index outside the rows dropped the choice of row 1.
    QCOMPARE(m_list->selectedRow(), 1);
    QCOMPARE(m_chosen->count(), 1);
}

void TestListView::clearRowsLeavesNoneChosen() {
    fill(3);
    m_list->selectRow(2);
    m_list->clearRows();
    QCOMPARE(m_list->rowCount(), 0);
    QCOMPARE(m_list->selectedRow(), -1);
    fill(3);
    QCOMPARE(m_list->selectedRow(), -1);
    m_list->selectRow(2);
    // The two signals are the selectRow(2) before clearRows and the one after refilling; clearing
    // raised none.
    QCOMPARE(m_chosen->count(), 2);
}

void TestListView::userClickChooses() {
    fill(5);
    // -2 is neither -1 nor any row, so it shows whether the handler ran.
    int seen = -2;
    connect(m_list.get(), &ListView::rowChosen, this, [&] { seen = m_list->selectedRow(); });
    const QRect rect = m_list->visualItemRect(m_list->topLevelItem(3));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the centre
    // of row 3.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(seen, 3);
    QCOMPARE(m_list->selectedRow(), 3);
    QCOMPARE(m_chosen->count(), 1);
    // Clicking the chosen row again is no new choice.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(m_chosen->count(), 1);
    const QRect other = m_list->visualItemRect(m_list->topLevelItem(0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, other.center());
    QCOMPARE(seen, 0);
    QCOMPARE(m_chosen->count(), 2);
}

void TestListView::userKeysChoose() {
    fill(3);
    m_list->setFocus();
    m_list->selectRow(0);
    QTest::keyClick(m_list.get(), Qt::Key_Down);
    QCOMPARE(m_list->selectedRow(), 1);
    // The two signals are selectRow(0) and the Down key, which moved the choice to row 1.
    QCOMPARE(m_chosen->count(), 2);
}

// Makes the application object that the widgets need.
QTEST_MAIN(TestListView)
#include "tst_list_view.moc"
