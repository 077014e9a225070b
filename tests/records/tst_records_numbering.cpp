// "开始编号" in the records window: numbers in the list and in table "学生" alike.
#include "records_support.h"

#include <QLineEdit>
#include <QTest>

using testing::RecordsWindowDriver;

namespace {
// Class names whose class codes are 0701 and 0702, as the expected numbers below show.
const QString kClass1 = QStringLiteral("七(1)班");
const QString kClass2 = QStringLiteral("七(2)班");
} // namespace

class RecordsNumberingTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void numbersAThreeStudentClass();
    void numberingTwiceGivesTheSameNumbers();
    void yearAndClassCodeBoxes_data();
    void yearAndClassCodeBoxes();
    void thousandthStudentEndsIn1000();
    void aSaveAfterNumberingKeepsTheNewNumber();
    void numberingIsStoredWholeOrNotAtAll();

  private:
    // The numbers the list shows and the stored numbers of the same rows' students.
    QStringList listedNumbers(const RecordsWindowDriver& w) const;
    QStringList storedNumbers(const RecordsWindowDriver& w) const;

    std::unique_ptr<testing::ProgramFolder> m_folder;
    // Id of a 七(2)班 student whose number must outlive the numbering of 七(1)班.
    qint64 m_other = 0;
};

void RecordsNumberingTest::init() {
    m_folder = std::make_unique<testing::ProgramFolder>();
    // The class's students between those of another class, each with an earlier number.
    m_folder->addStudent("甲", kClass1, "roster-1");
    m_other = m_folder->addStudent("丙", kClass2, "keep");
    // A null number; where numbering fails it comes back as an empty string.
    m_folder->addStudent("乙", kClass1, QVariant());
    m_folder->addStudent("丁", kClass1, "hand");
    m_folder->addStudent("戊", kClass2, "keep");
}

void RecordsNumberingTest::cleanup() {
    m_folder.reset();
}

// Column 2 of each row is the number column.
QStringList RecordsNumberingTest::listedNumbers(const RecordsWindowDriver& w) const {
    QStringList numbers;
    for (int r = 0; r < w.rowCount(); ++r)
        numbers << w.row(r).at(2);
    return numbers;
}

// Goes by each row's id, so the stored numbers come in list order and can be compared with
// listedNumbers.
QStringList RecordsNumberingTest::storedNumbers(const RecordsWindowDriver& w) const {
    QStringList numbers;
    for (int r = 0; r < w.rowCount(); ++r)
        numbers << testing::storedStudent(*m_folder, w.rowId(r)).number;
    return numbers;
}

// Worked example: year 2014, class code 0701 and the row's place counted from 1 in three digits
// give 20140701001 to 20140701003.
void RecordsNumberingTest::numbersAThreeStudentClass() {
    RecordsWindowDriver w({kClass1, kClass2}, "2014");
    w.click("按钮9");
    const QStringList expected{"20140701001", "20140701002", "20140701003"};
    // The list keeps the order of adding, even though a 七(2)班 student was added between these
    // ones.
    QCOMPARE(w.row(0).at(1), QStringLiteral("甲"));
    QCOMPARE(w.row(2).at(1), QStringLiteral("丁"));
    QCOMPARE(listedNumbers(w), expected);
    QCOMPARE(storedNumbers(w), expected);
    QCOMPARE(w.heading(), QStringLiteral("七(1)班数据"));
    QCOMPARE(w.chosenRow(), 0);
    QCOMPARE(w.shownNumber(), expected[0]);
    // Nobody of another class is touched, and nothing is said.
    QCOMPARE(testing::storedStudent(*m_folder, m_other).number, QStringLiteral("keep"));
    QVERIFY(m_folder->prompts().messages.isEmpty());
}

// Numbers come from list position, year and class code only, not from the numbers already stored,
// so a second run writes the same ones.
void RecordsNumberingTest::numberingTwiceGivesTheSameNumbers() {
    RecordsWindowDriver w;
    w.click("按钮9");
    const QStringList first = storedNumbers(w);
    w.click("按钮9");
    QCOMPARE(storedNumbers(w), first);
    QCOMPARE(listedNumbers(w), first);
}

void RecordsNumberingTest::yearAndClassCodeBoxes_data() {
    QTest::addColumn<QString>("year");      // typed into the year box
    QTest::addColumn<QString>("classCode"); // typed into the class code box
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QStringList>("numbers");
    // With the year box emptied, the number is the class code and the row's place alone: 0701 then
    // 001.
    QTest::newRow("year emptied") << ""
                                  << "" << 0 << QStringList{"0701001", "0701002", "0701003"};
    QTest::newRow("year typed") << "2020"
                                << "" << 0
                                << QStringList{"20200701001", "20200701002", "20200701003"};
    // A class code typed by hand is replaced by the chosen class's.
    QTest::newRow("class code typed") << "2014"
                                      << "9999" << 1 << QStringList{"20140702001", "20140702002"};
}

void RecordsNumberingTest::yearAndClassCodeBoxes() {
    QFETCH(QString, year);
    QFETCH(QString, classCode);
    QFETCH(int, classIndex);
    QFETCH(QStringList, numbers);
    RecordsWindowDriver w;
    w.type("编辑框2", year);
    if (!classCode.isEmpty())
        w.type("编辑框5", classCode);
    if (classIndex > 0)
        w.chooseComboItem("组合框1", classIndex);
    // Only the combo was changed, yet the list afterwards holds the chosen class's two rows, so
    // 按钮9 lists that class before numbering.
    w.click("按钮9");
    QCOMPARE(listedNumbers(w), numbers);
    QCOMPARE(storedNumbers(w), numbers);
    // After numbering, the box shows the chosen class's code, even where 9999 was typed.
    QCOMPARE(w.edit("编辑框5")->text(),
             classIndex == 0 ? QStringLiteral("0701") : QStringLiteral("0702"));
}

// The row part is padded to three digits but never cut: the 999th row gives 999 and the 1000th
// gives 1000, making that number one character longer.
void RecordsNumberingTest::thousandthStudentEndsIn1000() {
    const QString big = QStringLiteral("九(3)班");
    testing::addStudents(*m_folder, big, 1001, "学生");
    RecordsWindowDriver w({big});
    w.click("按钮9");
    QCOMPARE(w.rowCount(), 1001);
    // Rows are counted from 0, so row 998 is the 999th student.
    QCOMPARE(w.row(998).at(2), QStringLiteral("20140903999"));
    QCOMPARE(w.row(999).at(2), QStringLiteral("201409031000"));
    QCOMPARE(w.row(1000).at(2), QStringLiteral("201409031001"));
    QCOMPARE(w.row(999).at(1), QStringLiteral("学生1000"));
    QCOMPARE(testing::storedStudent(*m_folder, w.rowId(999)).number,
             QStringLiteral("201409031000"));
}

void RecordsNumberingTest::aSaveAfterNumberingKeepsTheNewNumber() {
    RecordsWindowDriver w;
    w.click("按钮9");
    // The recordset stands on row 0's student, and the detail boxes show its new number.
    w.type("编辑框1", "甲一");
    w.click("按钮4");
    const testing::StoredStudent s = testing::storedStudent(*m_folder, w.rowId(0));
    QCOMPARE(s.name, QStringLiteral("甲一"));
    // The save writes the number the detail box shows, the one numbering just gave, not the older
    // roster-1.
    QCOMPARE(s.number, QStringLiteral("20140701001"));
    // The save touches no other row.
    QCOMPARE(testing::storedStudent(*m_folder, w.rowId(1)).name, QStringLiteral("乙"));
}

// Only the update of 乙 is refused, yet no row shows a new number afterwards: the numbering must
// store all numbers or none.
void RecordsNumberingTest::numberingIsStoredWholeOrNotAtAll() {
    RecordsWindowDriver w;
    // The store refuses the second student's number only.
    testing::runSql(*m_folder,
                    "CREATE TRIGGER refuse BEFORE UPDATE ON \"学生\" "
                    "WHEN OLD.\"姓名\" = '乙' BEGIN SELECT RAISE(ABORT, 'no space'); END");
    w.click("按钮9");
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    const QString message = m_folder->prompts().messages[0].text;
    // The reason in the operator's words; the database's own ("no space") is not for them.
    QVERIFY2(message.contains("编号没有保存") && message.contains("数据不符合数据表的约束") &&
                 !message.contains("no space"),
             qPrintable(message));
    // The old values: the null number of 乙 reads as empty, and those of 甲 and 丁 stay as they were.
    const QStringList before{"roster-1", "", "hand"};
    QCOMPARE(storedNumbers(w), before);
    QCOMPARE(listedNumbers(w), before);
    // The detail box goes back to the old number too.
    QCOMPARE(w.shownNumber(), QStringLiteral("roster-1"));
}

QTEST_MAIN(RecordsNumberingTest)
#include "tst_records_numbering.moc"
