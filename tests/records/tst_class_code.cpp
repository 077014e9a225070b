// Class codes, student numbers and export file names: pure functions, table-driven.
#include "app/records/class_code.h"
#include "app/records/student_number.h"
#include "app/store/photo_export.h"

#include <QTest>

// Every case is a row of inputs and the expected text, so a new case needs only a new row in the
// matching _data slot.
class ClassCodeTest : public QObject {
    Q_OBJECT
  private slots:
    void gradeCode_data();
    void gradeCode();
    void classCode_data();
    void classCode();
    void studentNumber_data();
    void studentNumber();
    void exportFileName_data();
    void exportFileName();
    void duplicateFileNamesGetSuffixes();
    void longNamesAreCutToFitTheFileSystem();
};

// Only a text of exactly one numeral from 一 to 十 maps to a two-digit code, 01 to 10. Longer text,
// ASCII digits, the capital form 柒 and any other character all give empty text.
void ClassCodeTest::gradeCode_data() {
    QTest::addColumn<QString>("numeral");
    QTest::addColumn<QString>("code");
    const QString numerals = QStringLiteral("一二三四五六七八九十");
    // Each row comes from a numeral's position: i = 6 is "七", and arg(7, 2, 10, '0') gives "07".
    for (int i = 0; i < numerals.size(); ++i)
        QTest::addRow("%d", i + 1)
            << QString(numerals[i]) << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("longer text") << QStringLiteral("十一") << QString();
    QTest::newRow("digit") << QStringLiteral("7") << QString();
    QTest::newRow("capital numeral") << QStringLiteral("柒") << QString();
    QTest::newRow("other character") << QStringLiteral("初") << QString();
}

void ClassCodeTest::gradeCode() {
    QFETCH(QString, numeral);
    QFETCH(QString, code);
    QCOMPARE(app::gradeCodeOfNumeral(numeral), code);
}

// The rows fit a code made of the grade code of the first character, which may be empty, and two
// class digits. The class digits are the leading digits from the third character on, with the
// first two kept and zeros added to fill: "七(1)班" gives "07" and "01", so "0701". Full-width
// parentheses give the same result.
void ClassCodeTest::classCode_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("code");
    QTest::newRow("seven one") << QStringLiteral("七(1)班") << QStringLiteral("0701");
    QTest::newRow("ten twelve") << QStringLiteral("十(12)班") << QStringLiteral("1012");
    QTest::newRow("full-width parentheses")
        << QStringLiteral("七（1）班") << QStringLiteral("0701");
    QTest::newRow("full-width two digits")
        << QStringLiteral("九（10）班") << QStringLiteral("0910");
    QTest::newRow("one") << QStringLiteral("一(3)班") << QStringLiteral("0103");
    // "初" has no grade code, and the third character is "(" rather than a digit, so only "00" is
    // left.
    QTest::newRow("no numeral first") << QStringLiteral("初一(1)班") << QStringLiteral("00");
    QTest::newRow("latin first") << QStringLiteral("A(5)班") << QStringLiteral("05");
    QTest::newRow("one character") << QStringLiteral("七") << QStringLiteral("0700");
    QTest::newRow("two characters") << QStringLiteral("八(") << QStringLiteral("0800");
    QTest::newRow("three characters") << QStringLiteral("八(4") << QStringLiteral("0804");
    QTest::newRow("no digits") << QStringLiteral("七(甲)班") << QStringLiteral("0700");
    // The first two digits are kept, so "123" gives "12" rather than "23".
    QTest::newRow("three digits cut to two")
        << QStringLiteral("七(123)班") << QStringLiteral("0712");
    QTest::newRow("empty") << QString() << QStringLiteral("00");
}

void ClassCodeTest::classCode() {
    QFETCH(QString, className);
    QFETCH(QString, code);
    QCOMPARE(app::classCodeOf(className), code);
}

// Year, class code and a position padded to three digits are joined as they stand, with no checks.
// Three digits is only a minimum, so position 1000 makes a 12-character number.
void ClassCodeTest::studentNumber_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("classCode");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("number");
    QTest::newRow("first") << "2014"
                           << "0701" << 1 << "20140701001";
    QTest::newRow("twelfth") << "2014"
                             << "0701" << 12 << "20140701012";
    QTest::newRow("999th") << "2014"
                           << "1012" << 999 << "20141012999";
    QTest::newRow("1000th not cut") << "2014"
                                    << "0701" << 1000 << "201407011000";
    QTest::newRow("empty year") << ""
                                << "0701" << 1 << "0701001";
    QTest::newRow("texts as they stand") << "14a"
                                         << "x" << 7 << "14ax007";
}

void ClassCodeTest::studentNumber() {
    QFETCH(QString, year);
    QFETCH(QString, classCode);
    QFETCH(int, position);
    QFETCH(QString, number);
    QCOMPARE(app::studentNumberOf(year, classCode, position), number);
}

// The class name, name and number are joined and ".jpg" is added. Slash, backslash, the zero
// character and control characters each become "_". A leading dot becomes "_", a stem made only of
// dots has every dot replaced, and an empty stem becomes "_".
void ClassCodeTest::exportFileName_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "七(1)班"
                           << "张三"
                           << "20140701001"
                           << "七(1)班张三20140701001.jpg";
    QTest::newRow("no number") << "七(1)班"
                               << "李四"
                               << ""
                               << "七(1)班李四.jpg";
    QTest::newRow("slash") << "七/1班"
                           << "../王五"
                           << "1/2"
                           << "七_1班.._王五1_2.jpg";
    // Inner dots stay, as in ".._王五" here; only the slash is replaced.
    QTest::newRow("backslash") << "七\\1班"
                               << "赵六"
                               << ""
                               << "七_1班赵六.jpg";
    QTest::newRow("zero and control characters")
        << "七(1)班" << QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc") << ""
        << "七(1)班a_b_c.jpg";
    QTest::newRow("dots alone") << ""
                                << ".."
                                << ""
                                << "__.jpg";
    QTest::newRow("one dot") << ""
                             << "."
                             << ""
                             << "_.jpg";
    QTest::newRow("leading dot hides no file") << ".七"
                                               << "张三"
                                               << ""
                                               << "_七张三.jpg";
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "_.jpg";
}

void ClassCodeTest::exportFileName() {
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    const QString made = app::store::exportFileNameOf(className, name, number);
    QCOMPARE(made, fileName);
    // Every row also checks that no name contains a slash or is "." or "..", so a name cannot
    // leave the export folder.
    QVERIFY(!made.contains(QLatin1Char('/')));
    QVERIFY(made != QLatin1String(".") && made != QLatin1String(".."));
}

// Each call adds the name it returns to the used set. A taken name gets "(n)" before ".jpg",
// counting up from 2. Since "甲(2).jpg" is already taken, it becomes "甲(2)(2).jpg", and the set
// ends with four names.
void ClassCodeTest::duplicateFileNamesGetSuffixes() {
    QSet<QString> used;
    QCOMPARE(app::store::unusedExportFileName("甲.jpg", used), QString("甲.jpg"));
    QCOMPARE(app::store::unusedExportFileName("甲.jpg", used), QString("甲(2).jpg"));
    QCOMPARE(app::store::unusedExportFileName("甲.jpg", used), QString("甲(3).jpg"));
    // A student whose own name is the one a duplicate took gets the next free one.
    QCOMPARE(app::store::unusedExportFileName("甲(2).jpg", used), QString("甲(2)(2).jpg"));
    QCOMPARE(used.size(), 4);
}

// 300 characters of "张" are 900 UTF-8 bytes, far past 255. The name is cut from the end of the
// stem: the class name and the start of the name stay, and ".jpg" is kept.
void ClassCodeTest::longNamesAreCutToFitTheFileSystem() {
    const QString name = QString(300, QChar(0x5f20)); // 300 times "张", 900 bytes in UTF-8
    const QString made = app::store::exportFileNameOf(QStringLiteral("七(1)班"), name, "1");
    QVERIFY(made.endsWith(".jpg"));
    QVERIFY(made.startsWith(QStringLiteral("七(1)班张")));
    // The limit is counted in UTF-8 bytes, not characters, and it stays 16 bytes below 255.
    QVERIFY(made.toUtf8().size() <= 255 - 16);
}

QTEST_APPLESS_MAIN(ClassCodeTest)
#include "tst_class_code.moc"
