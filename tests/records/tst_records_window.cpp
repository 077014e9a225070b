// The records window driven as the operator drives it: listings, browsing, saving and
// deleting, on a real database with real photos.
#include "records_support.h"
#include "settings_support.h"

#include "platform/list_view.h"
#include "platform/windows.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using testing::RecordsWindowDriver;

namespace {
const QString kClass1 = QStringLiteral("七(1)班");
const QString kClass2 = QStringLiteral("七(2)班");
// A class with no students in init.
const QString kEmptyClass = QStringLiteral("八(1)班");

// Column 1 of each row is the name.
QStringList namesOf(const RecordsWindowDriver& w) {
    QStringList names;
    for (int r = 0; r < w.rowCount(); ++r)
        names << w.row(r).at(1);
    return names;
}
} // namespace

class RecordsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void openingListsTheFirstClass();
    void listings_data();
    void listings();
    void emptyListingEmptiesTheDetails();
    void nextAndPreviousStopAtBothEnds();
    void stepsStartFromAClickedRow();
    void deleteRows_data();
    void deleteRows();
    void cancelledDeleteChangesNothing();
    void saveAfterClassChangeKeepsTheRowListed();
    void saveReportsAStoreFailure_data();
    void saveReportsAStoreFailure();
    void deleteReportsAStoreFailure();
    void classCodeBoxFollowsClassFind();
    void classNameWithQuoteIsListed();
    void missingDatabaseIsSaidOnce();
    void longestNumberIsShownWhole();

  private:
    std::unique_ptr<testing::ProgramFolder> m_folder;
    // Index i of m_photo and m_id belongs to the i-th student added in init.
    QByteArray m_photo[5];
    qint64 m_id[5] = {};
};

// Three students in 七(1)班 and two in 七(2)班; the null number of one and the empty number of another
// are told apart by the search rows of listings.
void RecordsWindowTest::init() {
    m_folder = std::make_unique<testing::ProgramFolder>();
    for (int i = 0; i < 5; ++i)
        m_photo[i] = testing::makeJpeg(112, 144, QColor::fromHsv(i * 60, 200, 200), i);
    m_id[0] = m_folder->addStudent("张三", kClass1, "001", m_photo[0]);
    m_id[1] = m_folder->addStudent("李四", kClass1, QVariant(), m_photo[1]); // no number
    m_id[2] = m_folder->addStudent("王五", kClass1, "003", m_photo[2]);
    m_id[3] = m_folder->addStudent("赵六", kClass2, "201", m_photo[3]);
    m_id[4] = m_folder->addStudent("孙七", kClass2, "", m_photo[4]); // an empty number
}

void RecordsWindowTest::cleanup() {
    m_folder.reset();
}

void RecordsWindowTest::openingListsTheFirstClass() {
    // The class list given to the driver fills both combos, and the year goes into 编辑框2.
    RecordsWindowDriver w({kClass1, kClass2, kEmptyClass}, "2019");
    QCOMPARE(w.window()->windowTitle(), QStringLiteral("数据修改"));
    QCOMPARE(w.window()->size(), QSize(777, 513));
    QTreeWidgetItem* headings = w.list()->headerItem();
    QCOMPARE((QStringList{headings->text(0), headings->text(1), headings->text(2)}),
             (QStringList{"班级", "姓名", "编号"}));
    QCOMPARE(w.heading(), QStringLiteral("七(1)班数据"));
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.row(0), (QStringList{kClass1, "张三", "001"}));
    // A null number shows as empty text.
    QCOMPARE(w.row(1), (QStringList{kClass1, "李四", ""}));
    QCOMPARE(w.rowId(2), m_id[2]);
    QCOMPARE(w.chosenRow(), 0);
    QCOMPARE(w.shownName(), QStringLiteral("张三"));
    QCOMPARE(w.shownClass(), kClass1);
    QCOMPARE(w.shownNumber(), QStringLiteral("001"));
    QCOMPARE(w.shownPhoto(), m_photo[0]);
    // The class code follows the listed class: 七(1)班 gives 0701, as 七(2)班 gives 0702 and 八(1)班
    // gives 0801 elsewhere.
    QCOMPARE(w.edit("编辑框5")->text(), QStringLiteral("0701"));
    QCOMPARE(w.edit("编辑框2")->text(), QStringLiteral("2019"));
    QCOMPARE(w.combo("组合框1")->count(), 3);
    QCOMPARE(w.combo("组合框2")->count(), 3);
    QCOMPARE(w.combo("组合框1")->currentText(), kClass1);
    // The folder box's text sits in a QLineEdit inside 目录编辑框1.
    auto* folderLine = w.window()->findChild<QWidget*>("目录编辑框1")->findChild<QLineEdit*>();
    QCOMPARE(folderLine->text(), m_folder->path() + "/照片");
    QVERIFY(m_folder->prompts().messages.isEmpty());
}

// classIndex -1 leaves the class combo alone; searchText goes into 编辑框3 before the button is
// clicked.
void RecordsWindowTest::listings_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("class") << "按钮5" << 1 << ""
                           << "七(2)班数据" << QStringList{"赵六", "孙七"};
    QTest::newRow("all") << "按钮6" << -1 << ""
                         << "所有数据" << QStringList{"张三", "李四", "王五", "赵六", "孙七"};
    // The search matches either the number or the name.
    QTest::newRow("by number") << "按钮7" << -1 << "003"
                               << "个人数据" << QStringList{"王五"};
    QTest::newRow("by name") << "按钮7" << -1 << "李四"
                             << "个人数据" << QStringList{"李四"};
    // A student without a number is not found through "编号"; one with the empty number is.
    QTest::newRow("empty text") << "按钮7" << -1 << ""
                                << "个人数据" << QStringList{"孙七"};
    QTest::newRow("nobody") << "按钮7" << -1 << "无此人"
                            << "个人数据" << QStringList{};
}

// Every listing with rows chooses its first row and shows it in the details; an empty one chooses
// none and clears them. No listing shows a message.
void RecordsWindowTest::listings() {
    QFETCH(QString, button);
    QFETCH(int, classIndex);
    QFETCH(QString, searchText);
    QFETCH(QString, heading);
    QFETCH(QStringList, names);
    RecordsWindowDriver w;
    if (classIndex >= 0)
        w.chooseComboItem("组合框1", classIndex);
    w.type("编辑框3", searchText);
    w.click(button);
    QCOMPARE(w.heading(), heading);
    QCOMPARE(namesOf(w), names);
    if (names.isEmpty()) {
        QCOMPARE(w.chosenRow(), -1);
        QCOMPARE(w.shownName(), QString());
    } else {
        QCOMPARE(w.chosenRow(), 0);
        QCOMPARE(w.shownName(), names.first());
        QCOMPARE(w.shownClass(), w.row(0).at(0));
    }
    QVERIFY(m_folder->prompts().messages.isEmpty());
}

// A class with no students: the class code still follows the class (八(1)班 gives 0801) and every
// detail box is empty.
void RecordsWindowTest::emptyListingEmptiesTheDetails() {
    RecordsWindowDriver w({kClass1, kClass2, kEmptyClass});
    w.chooseComboItem("组合框1", 2);
    w.click("按钮5");
    QCOMPARE(w.heading(), QStringLiteral("八(1)班数据"));
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(w.chosenRow(), -1);
    QCOMPARE(w.shownPhoto(), QByteArray());
    QCOMPARE(w.shownName(), QString());
    QCOMPARE(w.shownClass(), QString());
    QCOMPARE(w.shownNumber(), QString());
    QCOMPARE(w.edit("编辑框5")->text(), QStringLiteral("0801"));

    w.click("按钮3"); // 删除: nothing to ask about
    QVERIFY(m_folder->prompts().messages.isEmpty());
    QCOMPARE(m_folder->studentCount(), 5);

    // Saving with nobody shown stores nothing and says so instead of "更改成功!".
    w.type("编辑框1", "新人");
    w.click("按钮4");
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    QVERIFY(m_folder->prompts().messages[0].text != QStringLiteral("更改成功!"));
    // The save added no student.
    QCOMPARE(m_folder->studentCount(), 5);
}

// 按钮2 moves down and 按钮1 up, each stopping at the end instead of wrapping. Trace from row 0: 1, 2,
// 2, 1, 0, 0, 1, so the steps finish on the second student.
void RecordsWindowTest::nextAndPreviousStopAtBothEnds() {
    RecordsWindowDriver w;
    const QStringList expected{"张三", "李四", "王五"};
    const struct {
        const char* button;
        int row;
    } steps[] = {{"按钮2", 1}, {"按钮2", 2}, {"按钮2", 2}, {"按钮1", 1},
                 {"按钮1", 0}, {"按钮1", 0}, {"按钮2", 1}};
    for (const auto& step : steps) {
        w.click(step.button);
        QCOMPARE(w.chosenRow(), step.row);
        QCOMPARE(w.shownName(), expected[step.row]);
        // The photo follows each step too.
        QCOMPARE(w.shownPhoto(), m_photo[step.row]);
    }
    // The recordset went along: a save changes the shown student (李四) only.
    w.type("编辑框4", "X1");
    w.click("按钮4");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"更改成功!"});
    QCOMPARE(testing::storedStudent(*m_folder, m_id[1]).number, QStringLiteral("X1"));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[0]).number, QStringLiteral("001"));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[2]).number, QStringLiteral("003"));
}

// A clicked row is where the step buttons start from: row 2, then one step up, gives row 1.
void RecordsWindowTest::stepsStartFromAClickedRow() {
    RecordsWindowDriver w;
    w.clickRow(2);
    QCOMPARE(w.shownName(), QStringLiteral("王五"));
    w.click("按钮1");
    QCOMPARE(w.chosenRow(), 1);
    QCOMPARE(w.shownName(), QStringLiteral("李四"));
}

// chosen is the row shown after the delete: the row that took the deleted one's place, row 0 when
// the last row goes (deleting row 2 of 3 leaves two rows and shows the first), and -1 when nothing
// is left.
void RecordsWindowTest::deleteRows_data() {
    QTest::addColumn<QString>("search"); // empty: the first class's listing
    QTest::addColumn<int>("row");        // the row clicked and deleted
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("chosen");
    QTest::newRow("middle") << "" << 1 << QStringList{"张三", "王五"} << 1;
    QTest::newRow("last") << "" << 2 << QStringList{"张三", "李四"} << 0;
    QTest::newRow("first") << "" << 0 << QStringList{"李四", "王五"} << 0;
    // The search leaves a single row, the one deleted.
    QTest::newRow("only") << "赵六" << 0 << QStringList{} << -1;
}

void RecordsWindowTest::deleteRows() {
    QFETCH(QString, search);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, chosen);
    RecordsWindowDriver w;
    if (!search.isEmpty()) {
        w.type("编辑框3", search);
        w.click("按钮7");
    }
    w.clickRow(row);
    // Taken before the delete, while row still names the student.
    const qint64 deleted = w.rowId(row);
    w.click("按钮3");
    // With no answer queued, the question is answered so that the delete goes ahead.
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    QCOMPARE(m_folder->prompts().messages[0].text, QStringLiteral("是否确定删除!!"));
    QCOMPARE(m_folder->prompts().messages[0].buttons, int(platform::ButtonsOkCancel));
    QCOMPARE(m_folder->prompts().messages[0].title, QString());
    QVERIFY(!testing::storedStudent(*m_folder, deleted).exists);
    QCOMPARE(m_folder->studentCount(), 4);
    QCOMPARE(namesOf(w), left);
    QCOMPARE(w.chosenRow(), chosen);
    if (chosen < 0) {
        QCOMPARE(w.shownName(), QString());
        QCOMPARE(w.shownPhoto(), QByteArray());
        // Nothing left to delete: no question.
        w.click("按钮3");
        QCOMPARE(m_folder->prompts().messages.size(), 1);
        return;
    }
    QCOMPARE(w.shownName(), left[chosen]);
    // The recordset stands on the newly shown student: a second delete removes that one.
    const qint64 next = w.rowId(chosen);
    w.click("按钮3");
    QVERIFY(!testing::storedStudent(*m_folder, next).exists);
    QCOMPARE(m_folder->studentCount(), 3);
    QCOMPARE(w.rowCount(), left.size() - 1);
}

// A cancelled question leaves store, list and chosen row as they were.
void RecordsWindowTest::cancelledDeleteChangesNothing() {
    RecordsWindowDriver w;
    w.clickRow(1);
    m_folder->prompts().messageAnswers.push_back(platform::AnswerCancel);
    w.click("按钮3");
    QCOMPARE(m_folder->studentCount(), 5);
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.chosenRow(), 1);
    QCOMPARE(w.shownName(), QStringLiteral("李四"));
}

void RecordsWindowTest::saveAfterClassChangeKeepsTheRowListed() {
    RecordsWindowDriver w;
    w.clickRow(1);
    // Typing into 组合框2 changes the class that the save stores for the shown student.
    w.type("组合框2", kClass2);
    w.type("编辑框1", "李思");
    w.type("编辑框4", "20140702009");
    w.click("按钮4");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"更改成功!"});
    const testing::StoredStudent s = testing::storedStudent(*m_folder, m_id[1]);
    QCOMPARE(s.className, kClass2);
    QCOMPARE(s.name, QStringLiteral("李思"));
    QCOMPARE(s.number, QStringLiteral("20140702009"));
    // A save that changes other fields keeps the photo.
    QCOMPARE(s.photo, m_photo[1]);
    // Still listed under the old class's heading, with its new class, until the next listing.
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.row(1), (QStringList{kClass2, "李思", "20140702009"}));
    QCOMPARE(w.rowId(1), m_id[1]);
    // Listing the class in 组合框1 again, still 七(1)班, drops the moved student.
    w.click("按钮5");
    QCOMPARE(namesOf(w), (QStringList{"张三", "王五"}));
}

void RecordsWindowTest::saveReportsAStoreFailure_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused by the database") << false << QStringLiteral("数据不符合数据表的约束");
    // As "BEGIN EXCLUSIVE;" in the sqlite3 shell: the save waits its few seconds once, and the
    // window still stands on the student for the next try.
    QTest::newRow("another program holds the database")
        << true << QStringLiteral("数据库文件正被其他程序使用");
}

// Either way one warning says 更改没有保存 with a reason in the operator's words, and both list and
// store keep the old name.
void RecordsWindowTest::saveReportsAStoreFailure() {
    QFETCH(bool, held);
    QFETCH(QString, reason);
    RecordsWindowDriver w;
    w.clickRow(2);
    w.type("编辑框1", "王武");
    if (held) {
        // The exclusive reader lives only to the end of this block, so its lock is gone before the
        // retry below.
        testing::DatabaseReader other(*m_folder, testing::DatabaseReader::Exclusive);
        w.click("按钮4");
    } else {
        testing::runSql(*m_folder, "CREATE TRIGGER refuse BEFORE UPDATE ON \"学生\" "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        w.click("按钮4");
        // Dropped right after, so the retry below can go through.
        testing::runSql(*m_folder, "DROP TRIGGER refuse");
    }
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    const QString message = m_folder->prompts().messages[0].text;
    QVERIFY2(message.contains("更改没有保存") && message.contains(reason), qPrintable(message));
    // The driver's own words are not for the operator.
    QVERIFY2(!message.contains("disk full") && !message.contains("locked"), qPrintable(message));
    QVERIFY(m_folder->prompts().messages[0].buttons & platform::IconWarning);
    QCOMPARE(w.row(2).at(1), QStringLiteral("王五"));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[2]).name, QStringLiteral("王五"));

    // Once the store takes writes again, the same save goes through.
    w.click("按钮4");
    QCOMPARE(m_folder->prompts().messages.last().text, QStringLiteral("更改成功!"));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[2]).name, QStringLiteral("王武"));
    QCOMPARE(w.row(2).at(1), QStringLiteral("王武"));
}

// The confirmation comes first, then the failure; the student stays listed and chosen.
void RecordsWindowTest::deleteReportsAStoreFailure() {
    RecordsWindowDriver w;
    w.clickRow(1);
    testing::runSql(*m_folder, "CREATE TRIGGER refuse BEFORE DELETE ON \"学生\" "
                               "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    w.click("按钮3");
    QCOMPARE(m_folder->prompts().messages.size(), 2);
    QVERIFY(m_folder->prompts().messages[1].text.contains("删除失败"));
    QVERIFY(testing::storedStudent(*m_folder, m_id[1]).exists);
    QCOMPARE(namesOf(w), (QStringList{"张三", "李四", "王五"}));
    QCOMPARE(w.chosenRow(), 1);
    QCOMPARE(w.shownName(), QStringLiteral("李四"));
}

// A typed class code survives choosing a class and is replaced only when 按钮5 lists that class.
void RecordsWindowTest::classCodeBoxFollowsClassFind() {
    RecordsWindowDriver w;
    w.type("编辑框5", "9999");
    w.chooseComboItem("组合框1", 1);
    // Choosing a class does nothing by itself.
    QCOMPARE(w.heading(), QStringLiteral("七(1)班数据"));
    QCOMPARE(w.edit("编辑框5")->text(), QStringLiteral("9999"));
    QCOMPARE(w.rowCount(), 3);
    w.click("按钮5");
    QCOMPARE(w.heading(), QStringLiteral("七(2)班数据"));
    QCOMPARE(w.edit("编辑框5")->text(), QStringLiteral("0702"));
    QCOMPARE(namesOf(w), (QStringList{"赵六", "孙七"}));
}

// A quote in the class name must not stop the listing; its class code comes out as 0700.
void RecordsWindowTest::classNameWithQuoteIsListed() {
    const QString quoted = QStringLiteral("七'(3)班");
    m_folder->addStudent("周八", quoted, "301");
    RecordsWindowDriver w({quoted});
    QCOMPARE(namesOf(w), QStringList{"周八"});
    QCOMPARE(w.edit("编辑框5")->text(), QStringLiteral("0700"));
    // Text shaped like a query condition is matched as plain text: nobody is found, and the store
    // still holds its six students.
    w.type("编辑框3", "' or 1=1 --");
    w.click("按钮7");
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(m_folder->studentCount(), 6);
}

// Without the database file the window still opens and says so once; listing and delete add no
// message, while save and numbering each report that nothing was stored.
void RecordsWindowTest::missingDatabaseIsSaidOnce() {
    QVERIFY(QFile::remove(m_folder->file("学生信息.mdb")));
    RecordsWindowDriver w;
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    QVERIFY(m_folder->prompts().messages[0].text.contains("无法打开数据库"));
    QCOMPARE(w.rowCount(), 0);
    // The heading still names the first class though no row is listed.
    QCOMPARE(w.heading(), QStringLiteral("七(1)班数据"));
    w.click("按钮6");
    w.click("按钮3");
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    // Nothing can be saved, and the operator is told so.
    w.click("按钮4");
    QCOMPARE(m_folder->prompts().messages.size(), 2);
    QVERIFY(m_folder->prompts().messages[1].text != QStringLiteral("更改成功!"));
    w.click("按钮9");
    QCOMPARE(m_folder->prompts().messages.size(), 3);
    QVERIFY(m_folder->prompts().messages[2].text.contains("编号没有保存"));
}

void RecordsWindowTest::longestNumberIsShownWhole() {
    // A number as the numbering gives it: year, class code, three-digit row.
    const QString number = QStringLiteral("20140701001");
    m_folder->addStudent("欧阳明月", kEmptyClass, number, m_photo[0]);
    RecordsWindowDriver w({kEmptyClass});
    QLineEdit* box = w.edit("编辑框4");
    QCOMPARE(box->text(), number);
    // The box's width is fixed at 80, so the check below is about this width.
    QCOMPARE(box->width(), 80);
    // Nothing has scrolled out of view when the box shows the same with its cursor at the end
    // (where loading leaves it) as at the start. Without focus, so that no cursor is drawn.
    box->clearFocus();
    // end(false) and home(false) move the cursor without selecting, so the two grabs can differ
    // only in how far the text is scrolled.
    box->end(false);
    const QImage atEnd = box->grab().toImage();
    box->home(false);
    const QImage atStart = box->grab().toImage();
    QCOMPARE(atEnd, atStart);
}

QTEST_MAIN(RecordsWindowTest)
#include "tst_records_window.moc"
