// What the program reads from and writes to its own "sys.ini" and "background" files:
// the class list, the integer and logical encodings, the card text styles, the background.
#include "app/program_state.h"
#include "app/start.h"
#include "app/store/background_file.h"
#include "app/store/settings_file.h"
#include "platform/files.h"
#include "test_support.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace app::store;

class TestSettingsStore : public QObject {
    Q_OBJECT
  private slots:
    void classList_data();
    void classList();
    void classListWithoutSettingsFile();
    void classListReplacesTheOldOne();
    void integersTruncate_data();
    void integersTruncate();
    void integerDefaultOnlyWhenMissing();
    void missingStyleKeys();
    void boldIsTrueOnlyForTrueText_data();
    void boldIsTrueOnlyForTrueText();
    void styleWritesItsKeysInOrder();
    void layoutDefaultsAndStoredPlaces();
    void backgroundPresence_data();
    void backgroundPresence();
};

void TestSettingsStore::classList_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("classes");
    // Names are split only at the full-width comma "，". An ASCII comma stays inside one name,
    // blanks around names and empty pieces are kept, and an empty value, a missing key or a
    // missing section all give an empty list.
    QTest::newRow("three names") << "[sys]\r\n班级=七(1)班，七(2)班，八(1)班\r\n"
                                 << QStringList{"七(1)班", "七(2)班", "八(1)班"};
    QTest::newRow("one name") << "[sys]\r\n班级=高三(5)班\r\n" << QStringList{"高三(5)班"};
    QTest::newRow("ASCII commas make one name") << "[sys]\r\n班级=七(1)班,七(2)班\r\n"
                                                << QStringList{"七(1)班,七(2)班"};
    QTest::newRow("empty value") << "[sys]\r\n班级=\r\n" << QStringList{};
    QTest::newRow("missing key") << "[sys]\r\n左边=16\r\n" << QStringList{};
    QTest::newRow("missing section") << "[姓名设置]\r\n班级=七(1)班\r\n" << QStringList{};
    QTest::newRow("empty names kept") << "[sys]\r\n班级=七(1)班，，七(2)班，\r\n"
                                      << QStringList{"七(1)班", "", "七(2)班", ""};
    QTest::newRow("blanks inside names kept") << "[sys]\r\n班级=七(1)班 ， 七(2)班\r\n"
                                              << QStringList{"七(1)班 ", " 七(2)班"};
}

void TestSettingsStore::classList() {
    QFETCH(QString, file);
    QFETCH(QStringList, classes);
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(file);
    // The stale list shows that the read replaces the list, even when the file yields no names.
    app::programState().classList = QStringList{"旧班级"};
    app::readClassList();
    QCOMPARE(app::programState().classList, classes);
}

void TestSettingsStore::classListWithoutSettingsFile() {
    // No settings file is written, yet the old list is still cleared.
    testing::ProgramFolder folder(false);
    app::programState().classList = QStringList{"旧班级"};
    app::readClassList();
    QCOMPARE(app::programState().classList, QStringList{});
}

void TestSettingsStore::classListReplacesTheOldOne() {
    // The starter folder's own file gives a non-empty list; an edit shows at the next read.
    testing::ProgramFolder folder;
    // The starter settings file already names classes.
    app::readClassList();
    QVERIFY(!app::programState().classList.isEmpty());
    folder.writeSettingsFile(QStringLiteral("[sys]\r\n班级=初一(3)班\r\n"));
    app::readClassList();
    QCOMPARE(app::programState().classList, QStringList{"初一(3)班"});
}

void TestSettingsStore::integersTruncate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");
    // A fraction is cut toward zero, so 16.9 gives 16 and -3.5 gives -3. Empty or non-numeric text
    // gives 0, not the default 264, because the key is present.
    QTest::newRow("16.9") << "16.9" << 16;
    QTest::newRow("-3.5") << "-3.5" << -3;
    QTest::newRow("-12") << "-12" << -12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("junk") << "左" << 0;
}

void TestSettingsStore::integersTruncate() {
    QFETCH(QString, stored);
    QFETCH(int, value);
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(QStringLiteral("[姓名设置]\r\n左边=%1\r\n").arg(stored));
    QCOMPARE(readIntegerSetting(kNameSection, kLeftKey, 264), value);
    // The card layout reads this key the same way, so the raw read and the layout read agree.
    QCOMPARE(readCardLayout().name.left, value);
}

void TestSettingsStore::integerDefaultOnlyWhenMissing() {
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(QStringLiteral("[sys]\r\n左边=7\r\n"));
    // The default is used only when the key is missing; 左边 exists in the file, so 16 is ignored
    // and 7 is read.
    QCOMPARE(readIntegerSetting(kSysSection, kTopKey, 80), 80);
    QCOMPARE(readIntegerSetting(kSysSection, kLeftKey, 16), 7);
    QVERIFY(writeIntegerSetting(kSysSection, kTopKey, -12));
    // Integers are stored as their decimal text, sign included.
    QCOMPARE(readSetting(kSysSection, kTopKey), QStringLiteral("-12"));
    QCOMPARE(readIntegerSetting(kSysSection, kTopKey, 80), -12);
}

void TestSettingsStore::missingStyleKeys() {
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(QStringLiteral("[sys]\r\n班级=七(1)班\r\n[姓名设置]\r\n左边=1\r\n"));
    for (const QString& section : {kNameSection, kClassSection, kNumberSection})
        QCOMPARE(readCardTextStyle(section), CardTextStyle{});
    const CardTextStyle style = readCardTextStyle(kNameSection);
    QCOMPARE(style.face, QString());
    QCOMPARE(style.size, 0);
    QCOMPARE(style.bold, false);
    QCOMPARE(style.italic, false);
    QCOMPARE(style.colour, 0);
}

void TestSettingsStore::boldIsTrueOnlyForTrueText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("bold");
    // Only 真 reads as true. 是, "1" and "true" all read false, and italic follows the same rule.
    QTest::newRow("真") << "真" << true;
    QTest::newRow("是") << "是" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("假") << "假" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettingsStore::boldIsTrueOnlyForTrueText() {
    QFETCH(QString, stored);
    QFETCH(bool, bold);
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(QStringLiteral("[班级设置]\r\n加粗=%1\r\n倾斜=%1\r\n").arg(stored));
    const CardTextStyle style = readCardTextStyle(kClassSection);
    QCOMPARE(style.bold, bold);
    QCOMPARE(style.italic, bold);
}

void TestSettingsStore::styleWritesItsKeysInOrder() {
    testing::ProgramFolder folder(false);
    // Fields in order: face, size, bold, italic, colour. 0x0000FF is written below as its decimal
    // value 255.
    const CardTextStyle style{QStringLiteral("华文行楷"), 16, true, false, 0x0000FF};
    QVERIFY(writeCardTextStyle(kNumberSection, style));
    QCOMPARE(readCardTextStyle(kNumberSection), style);

    // The file is decoded as GB18030. Splitting at \n and trimming drops the \r of each CRLF along
    // with blank lines.
    const QString text = QStringDecoder("GB18030").decode(
        platform::readFileBytes(folder.file(QStringLiteral("sys.ini"))));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    // Keys come out in the order face, bold, italic, size, colour, with logical values written as
    // 真 and 假.
    QCOMPARE(lines, (QStringList{"[编号设置]", "字体名称=华文行楷", "加粗=真", "倾斜=假",
                                 "字体大小=16", "字体颜色=255"}));

    // Writing another section's style leaves this one's lines as they are.
    QVERIFY(writeCardTextStyle(kNameSection, CardTextStyle{QStringLiteral("宋体"), 9}));
    QCOMPARE(readCardTextStyle(kNumberSection), style);
    QCOMPARE(readCardTextStyle(kNameSection), (CardTextStyle{QStringLiteral("宋体"), 9}));
}

void TestSettingsStore::layoutDefaultsAndStoredPlaces() {
    testing::ProgramFolder folder(false);
    folder.writeSettingsFile(QStringLiteral("[sys]\r\n班级=七(1)班\r\n"));
    CardLayout layout = readCardLayout();
    // With no place keys, every place takes its default.
    QCOMPARE(layout.photoLeft, kDefaultPhotoLeft);
    QCOMPARE(layout.photoTop, kDefaultPhotoTop);
    QCOMPARE(layout.name.left, kDefaultNameLeft);
    QCOMPARE(layout.className.top, kDefaultClassTop);
    QCOMPARE(layout.number.left, kDefaultNumberLeft);

    folder.writeSettingsFile(QStringLiteral("[sys]\r\n左边=-3\r\n顶边=12.7\r\n"
                                            "[班级设置]\r\n左边=300\r\n顶边=-12\r\n"));
    layout = readCardLayout();
    QCOMPARE(layout.photoLeft, -3);
    // The stored 12.7 is cut to 12, and negative places are kept as written.
    QCOMPARE(layout.photoTop, 12);
    QCOMPARE(layout.className.left, 300);
    QCOMPARE(layout.className.top, -12);
    // A section missing from the file keeps its default places even when others are set.
    QCOMPARE(layout.name.left, kDefaultNameLeft);
}

void TestSettingsStore::backgroundPresence_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("present");
    // A file counts as present only when it has at least one byte and its first byte is not zero.
    // A zero first byte rules it out even when a JPEG signature follows, while a lone 0xFF or 'x'
    // is enough.
    QTest::newRow("missing") << false << QByteArray() << false;
    QTest::newRow("0 bytes") << true << QByteArray() << false;
    QTest::newRow("first byte zero") << true << QByteArray("\0\xFF\xD8\xFF", 4) << false;
    QTest::newRow("one zero byte") << true << QByteArray(1, '\0') << false;
    QTest::newRow("one non-zero byte") << true << QByteArray(1, 'x') << true;
    QTest::newRow("one high byte") << true << QByteArray(1, '\xFF') << true;
    QTest::newRow("a picture") << true << testing::makeJpeg(40, 30) << true;
}

void TestSettingsStore::backgroundPresence() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    testing::ProgramFolder folder(false);
    // The background file is named "background" and sits in the program folder.
    QCOMPARE(backgroundFilePath(), folder.file(QStringLiteral("background")));
    // In the missing row no file is made, so the read below gets empty bytes.
    if (exists) {
        QFile file(backgroundFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QCOMPARE(isBackgroundPresent(platform::readFileBytes(backgroundFilePath())), present);
    // The whole file, byte for byte, when present; nothing otherwise.
    QCOMPARE(readBackgroundIfPresent(), present ? bytes : QByteArray());
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
