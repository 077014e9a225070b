// The roster reads over rows already read: which rows each list shows and in which order.
// No spreadsheet engine is needed here.
#include "app/store/roster_workbook.h"

#include <QtTest>

using namespace app::store;

namespace {

// Builds one already-read sheet row. The arguments come class first, but the fields are stored as
// name, number, class. The number defaults to empty.
RosterSheetRow row(int sheetRow, const QString& className, const QString& name,
                   const QString& number = {}) {
    return {sheetRow, {name, number, className}};
}

// Keeps only each row's name, in list order, so one comparison checks both which rows a list kept
// and their order.
QStringList names(const QList<app::RosterRow>& rows) {
    QStringList out;
    for (const app::RosterRow& r : rows)
        out << r.name;
    return out;
}

} // namespace

class RosterOrderTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row is a pair that must be strictly ordered. An empty class comes first. Texts compare
    // by character, so "七(10)班" precedes "七(2)班" because '1' < '2'. A prefix precedes its longer
    // text, letters compare without case, and digits come before letters.
    void classOrder_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("no class first") << ""
                                        << "一(1)班";
        // GBK puts the common characters in pinyin order: ba < qi < yi.
        QTest::newRow("八 before 七") << "八(1)班"
                                      << "七(1)班";
        QTest::newRow("七 before 一") << "七(1)班"
                                      << "一(1)班";
        QTest::newRow("text order of digits") << "七(10)班"
                                              << "七(2)班";
        QTest::newRow("shorter first") << "七(1)"
                                       << "七(1)班";
        QTest::newRow("letters without case") << "a班"
                                              << "B班";
        QTest::newRow("letters without case 2") << "A班"
                                                << "b班";
        QTest::newRow("digits before letters") << "1班"
                                               << "a班";
    }
    // Checking both directions proves a strict order and not merely "not greater".
    void classOrder() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QVERIFY(rosterClassLess(before, after));
        QVERIFY(!rosterClassLess(after, before));
    }

    // Classes that differ only in letter case are equal, so neither is less than the other.
    void equalClassesAreNotOrdered() {
        QVERIFY(!rosterClassLess(QStringLiteral("a班"), QStringLiteral("A班")));
        QVERIFY(!rosterClassLess(QStringLiteral("A班"), QStringLiteral("a班")));
    }

    // Traced: row 2, with an empty name, is dropped. By class order the empty class comes first
    // (乙), then 七(1)班 in sheet order (" ", 丁), then 七(2)班 (甲, 丙). A class must match exactly: a
    // trailing blank finds nothing, and an empty class finds nothing although 乙 has one.
    void listsLeaveOutRowsWithoutAName() {
        const QList<RosterSheetRow> rows = {
            row(1, "七(2)班", "甲"), row(2, "七(1)班", ""),   row(3, "", "乙"),
            row(4, "七(1)班", " "),  row(5, "七(2)班", "丙"), row(6, "七(1)班", "丁"),
        };
        // A name of blanks is a name; an empty one is none (blanked rows among them).
        QCOMPARE(names(rosterNamedRows(rows)), QStringList({"甲", "乙", " ", "丙", "丁"}));
        QCOMPARE(names(rosterRowsByClassOrder(rows)), QStringList({"乙", " ", "丁", "甲", "丙"}));
        QCOMPARE(names(rosterRowsOfClass(rows, "七(1)班")), QStringList({" ", "丁"}));
        QCOMPARE(names(rosterRowsOfClass(rows, "")), QStringList());
        QCOMPARE(names(rosterRowsOfClass(rows, "七(1)班 ")), QStringList());
    }

    // Listing by class order carries the class and number along with the name.
    void theRowsKeepAllThreeFields() {
        const QList<RosterSheetRow> rows = {row(1, "七(1)班", "甲", "20140701001")};
        const QList<app::RosterRow> listed = rosterRowsByClassOrder(rows);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].className, QStringLiteral("七(1)班"));
        QCOMPARE(listed[0].number, QStringLiteral("20140701001"));
    }
};

QTEST_MAIN(RosterOrderTest)
#include "tst_roster_order.moc"
