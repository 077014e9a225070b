// Numbers read from texts, logicals, character counting and integer formats.
#include "platform/text.h"

#include <QTest>

#include <limits>

// Every slot with a _data twin runs once per row that the twin adds, and the row name is shown
// when a comparison fails. The slots call only text functions and never need an application
// object.
class TestText : public QObject {
    Q_OBJECT
  private slots:
    void numbers_data();
    void numbers();
    void integerIsClampedToItsRange();
    void logicalRoundTrip();
    void onlyTrueTextReadsTrue_data();
    void onlyTrueTextReadsTrue();
    void leftAndMidCountCharacters_data();
    void leftAndMidCountCharacters();
    void splitKeepsEverySegment_data();
    void splitKeepsEverySegment();
    void formatInteger_data();
    void formatInteger();
    void bytesAsText();
};

// The rows set how textToNumber reads the longest number at the start of the text, after blanks.
// They also set how textToInteger truncates that number toward zero: "-3.5" gives -3, "-0.5" gives
// 0 and ".75" gives 0. Text with no leading number gives 0 from both.
void TestText::numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("integer");
    QTest::newRow("fraction truncates down") << "16.9" << 16.9 << 16;
    QTest::newRow("negative fraction truncates toward zero") << "-3.5" << -3.5 << -3;
    QTest::newRow("negative integer kept") << "-12" << -12.0 << -12;
    QTest::newRow("small negative fraction") << "-0.5" << -0.5 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("blank") << "   " << 0.0 << 0;
    QTest::newRow("letters") << "abc" << 0.0 << 0;
    QTest::newRow("Chinese") << "十二" << 0.0 << 0;
    QTest::newRow("sign only") << "-" << 0.0 << 0;
    QTest::newRow("point only") << "." << 0.0 << 0;
    QTest::newRow("leading number then junk") << "12abc" << 12.0 << 12;
    QTest::newRow("blanks around") << " 42 " << 42.0 << 42;
    QTest::newRow("plus sign") << "+7" << 7.0 << 7;
    // A number with no digits before the point is still read: ".75" gives 0.75.
    QTest::newRow("leading point") << ".75" << 0.75 << 0;
    QTest::newRow("exponent") << "1e3" << 1000.0 << 1000;
    // An exponent marker with no digits after it is dropped, and the digits before it still count,
    // so "5e" gives 5.
    QTest::newRow("dangling exponent") << "5e" << 5.0 << 5;
    // Only ASCII digits count, so full-width digits read like letters and give 0.
    QTest::newRow("full-width digits are not digits") << "１２" << 0.0 << 0;
    // The comma ends the number rather than acting as a decimal point, so "3,7" gives 3.
    QTest::newRow("comma is not a decimal point") << "3,7" << 3.0 << 3;
}

void TestText::numbers() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, integer);
    QCOMPARE(platform::textToNumber(text), number);
    QCOMPARE(platform::textToInteger(text), integer);
}

// Out-of-range values saturate rather than wrap: 99999999999 gives the int maximum and
// -99999999999 gives the int minimum.
void TestText::integerIsClampedToItsRange() {
    QCOMPARE(platform::textToInteger("99999999999"), std::numeric_limits<int>::max());
    QCOMPARE(platform::textToInteger("-99999999999"), std::numeric_limits<int>::min());
    // Too large for a double: no infinity or garbage reaches the caller.
    const int huge = platform::textToInteger("1e999");
    // Both 0 and the int maximum are accepted, so the test leaves open which of the two an
    // overflowing double gives.
    QVERIFY(huge == 0 || huge == std::numeric_limits<int>::max());
}

// The true and false texts read back as the same logicals. The qint64 overload keeps all 11 digits
// of 20140701001, which is above the int maximum of 2147483647.
void TestText::logicalRoundTrip() {
    QCOMPARE(platform::toText(true), QStringLiteral("真"));
    QVERIFY(platform::textToLogical(platform::toText(true)));
    QVERIFY(!platform::textToLogical(platform::toText(false)));
    QCOMPARE(platform::toText(-12), QStringLiteral("-12"));
    QCOMPARE(platform::toText(qint64(20140701001)), QStringLiteral("20140701001"));
}

// Only the exact text "真" reads true. "真 " shows there is no trimming, "真真" shows there is no
// prefix match, and "1", "true" and "-1" all read false.
void TestText::onlyTrueTextReadsTrue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("logical");
    QTest::newRow("真") << "真" << true;
    QTest::newRow("是") << "是" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("真 with a blank") << "真 " << false;
    QTest::newRow("真真") << "真真" << false;
}

void TestText::onlyTrueTextReadsTrue() {
    QFETCH(QString, text);
    QFETCH(bool, logical);
    QCOMPARE(platform::textToLogical(text), logical);
}

// Both functions count characters. midChars counts from 1: in "七(1)班张三", start 5 is "班", so 2
// characters give "班张". Counts past the end are clipped, and zero or negative counts give empty
// text.
void TestText::leftAndMidCountCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leftCount");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("mid");
    QTest::newRow("Chinese") << "七(1)班张三" << 4 << "七(1)" << 5 << 2 << "班张";
    QTest::newRow("number") << "20140701001" << 4 << "2014" << 5 << 2 << "07";
    QTest::newRow("more than there is") << "张三" << 9 << "张三" << 2 << 9 << "三";
    QTest::newRow("start past the end") << "张三" << 1 << "张" << 3 << 1 << "";
    QTest::newRow("nothing asked") << "张三" << 0 << "" << 1 << 0 << "";
    QTest::newRow("negative counts") << "张三" << -1 << "" << 1 << -1 << "";
    // Start 0 gives empty text rather than being moved up to 1.
    QTest::newRow("start zero") << "张三" << 2 << "张三" << 0 << 1 << "";
    QTest::newRow("empty") << "" << 1 << "" << 1 << 1 << "";
    // A character outside the basic plane is one character, never half of one.
    QTest::newRow("beyond the basic plane")
        << QString::fromUtf8("𠀀𠀁丙") << 1 << QString::fromUtf8("𠀀") << 2 << 1
        << QString::fromUtf8("𠀁");
}

void TestText::leftAndMidCountCharacters() {
    QFETCH(QString, text);
    QFETCH(int, leftCount);
    QFETCH(QString, left);
    QFETCH(int, start);
    QFETCH(int, n);
    QFETCH(QString, mid);
    QCOMPARE(platform::leftChars(text, leftCount), left);
    QCOMPARE(platform::midChars(text, start, n), mid);
}

// Only the full-width comma cuts the text. Empty segments and blanks are kept, so n separators
// give n+1 segments, and empty text gives no segments at all.
void TestText::splitKeepsEverySegment_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("segments");
    QTest::newRow("three") << "七(1)班，七(2)班，八(1)班"
                           << QStringList{"七(1)班", "七(2)班", "八(1)班"};
    QTest::newRow("ASCII commas do not cut") << "a,b,c" << QStringList{"a,b,c"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only the separator") << "，" << QStringList{"", ""};
    QTest::newRow("empty segments kept") << "a，，b，" << QStringList{"a", "", "b", ""};
    QTest::newRow("blanks kept") << " a ， b " << QStringList{" a ", " b "};
}

void TestText::splitKeepsEverySegment() {
    QFETCH(QString, text);
    QFETCH(QStringList, segments);
    QCOMPARE(platform::splitText(text, QStringLiteral("，")), segments);
}

// The format is printf style, and its width is a minimum: 1234 under "%03d" keeps all four digits.
void TestText::formatInteger_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("%03d") << "%03d" << 7 << "007";
    QTest::newRow("%03d wide") << "%03d" << 1234 << "1234";
    QTest::newRow("%02d") << "%02d" << 9 << "09";
    QTest::newRow("%d negative") << "%d" << -5 << "-5";
}

void TestText::formatInteger() {
    QFETCH(QString, format);
    QFETCH(int, value);
    QFETCH(QString, text);
    // The format is passed as a Latin-1 C string, so a format must be Latin-1 text.
    QCOMPARE(platform::formatInteger(format.toLatin1().constData(), value), text);
}

// The text stops at the first zero byte: "ab\0c" gives "ab", and a zero first byte gives empty
// text. Bytes that are not valid UTF-8 still give non-empty text.
void TestText::bytesAsText() {
    QCOMPARE(platform::toText(QByteArray()), QString());
    QCOMPARE(platform::toText(QByteArray("\0abc", 4)), QString());
    QCOMPARE(platform::toText(QByteArray("ab\0c", 4)), QStringLiteral("ab"));
    QVERIFY(!platform::toText(QByteArray("\x01", 1)).isEmpty());
    QVERIFY(!platform::toText(QByteArray("\xFF\xD8\xFF", 3)).isEmpty());
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
