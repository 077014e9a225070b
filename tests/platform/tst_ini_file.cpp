// The settings file as Windows writes it: GBK bytes, case-insensitive names, one key per call.
#include "platform/files.h"
#include "platform/ini_file.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using platform::readIniValue;
using platform::writeIniValue;

// Each test function gets a fresh temporary folder from init, so it starts with no sys.ini and
// sets up its own bytes. The helpers read and write the file as raw bytes, so the tests see
// exactly what the ini functions leave on disk.
class TestIniFile : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test function. Replacing m_dir destroys the previous
    // QTemporaryDir, which removes its folder, so no test sees a file left by another.
    void init();
    void gbkFileFromWindowsReads();
    void writtenNamesRoundTrip_data();
    void writtenNamesRoundTrip();
    void writtenFileIsGb18030();
    void writeKeepsOtherLinesAndSections();
    void writeReplacesTheKeyInPlace();
    void writeChangesOnlyOneLine_data();
    void writeChangesOnlyOneLine();
    void keyStandingTwiceReadsTheFirst();
    void namesIgnoreLetterCase();
    void missingGivesTheDefault();
    void writeCreatesFileAndSection();
    void utf8FileWithByteOrderMark();
    void utf8FileFromALinuxEditor();
    void utf16FileWithByteOrderMark_data();
    void utf16FileWithByteOrderMark();
    void lineEndsAreKept();
    void garbageDoesNotCrash();
    void unwritableFileReportsFailure();

  private:
    // The same file name is used in every fresh folder; the file does not exist until a test
    // writes it.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("sys.ini")); }
    // A failed QVERIFY here returns only from this helper and marks the test failed; the calling
    // test goes on running.
    void writeBytes(const QByteArray& bytes) const {
        QVERIFY(platform::writeFileBytes(iniPath(), bytes));
    }
    // GB18030 decodes GBK and ASCII bytes alike, so tests can search the written file for Chinese
    // text.
    QString fileText() const {
        return QStringDecoder("GB18030").decode(platform::readFileBytes(iniPath()));
    }
    // Held by pointer so that init can replace it with a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::gbkFileFromWindowsReads() {
    // "[sys]", "班级=七(1)班，七(2)班", "[姓名设置]", "字体名称=宋体" in GBK with CR LF line ends,
    // byte for byte as Notepad on a Chinese Windows saves them.
    writeBytes(QByteArray::fromHex("5b7379735d0d0a"
                                   "b0e0bcb6"
                                   "3d"
                                   "c6df283129b0e0a3acc6df283229b0e0"
                                   "0d0a"
                                   "5bd0d5c3fbc9e8d6c35d0d0a"
                                   "d7d6cce5c3fbb3c63dcbcecce50d0a"));
    // The section is ASCII but the key is Chinese, so the key given as Unicode must be matched
    // against GBK bytes in the file.
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("七(1)班，七(2)班"));
    // Here the section name is also Chinese, so section headers are decoded as well, not only
    // keys.
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "字体名称"), QStringLiteral("宋体"));
}

// Each row writes one value into a new file and reads it back. The rows cover a character outside
// GBK, which GB18030 encodes in four bytes, an "=" inside the value, a leading minus and an empty
// value.
void TestIniFile::writtenNamesRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("GBK name") << "欧阳娜娜";
    QTest::newRow("rare name beyond GBK") << QString::fromUtf8("陈𠀾");
    QTest::newRow("name with a dot") << "阿依古丽·买买提";
    QTest::newRow("blank inside") << "七(1) 班";
    // The line becomes 字体名称=a=b, so reading must split at the first "=" to give back "a=b".
    QTest::newRow("equals sign") << "a=b";
    QTest::newRow("negative number") << "-12";
    // Read with the default "missing", this row shows that an empty value counts as present.
    QTest::newRow("empty") << "";
}

void TestIniFile::writtenNamesRoundTrip() {
    QFETCH(QString, value);
    QVERIFY(writeIniValue(iniPath(), "姓名设置", "字体名称", value));
    // The default "missing" differs from every row's value, so a write that was lost fails the
    // comparison instead of passing.
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "字体名称", "missing"), value);
}

void TestIniFile::writtenFileIsGb18030() {
    // The file does not exist before this write, so these bytes show the encoding chosen for a new
    // file.
    QVERIFY(writeIniValue(iniPath(), "sys", "班级", "七(1)班"));
    const QByteArray bytes = platform::readFileBytes(iniPath());
    // Windows programs read it in the GBK code page: the names must be GBK bytes, not UTF-8.
    QVERIFY(bytes.contains(QByteArray::fromHex("b0e0bcb6")));
    // The same two characters in UTF-8 must not appear.
    QVERIFY(!bytes.contains(QStringLiteral("班级").toUtf8()));
    // A new file also gets no UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
}

// 左边 stands in two sections, so a read or a write that ignored the section would show up here.
void TestIniFile::writeKeepsOtherLinesAndSections() {
    const QString before = QStringLiteral("[sys]\r\n"
                                          "班级=七(1)班，七(2)班\r\n"
                                          "左边=16\r\n"
                                          "[姓名设置]\r\n"
                                          "左边=264\r\n"
                                          "顶边=105\r\n"
                                          "[其它]\r\n"
                                          "说明=不要改\r\n");
    writeBytes(QStringEncoder("GB18030").encode(before));
    // 字体名称 is not yet in [姓名设置], so this write adds a line rather than replacing one.
    QVERIFY(writeIniValue(iniPath(), "姓名设置", "字体名称", "黑体"));

    QCOMPARE(readIniValue(iniPath(), "姓名设置", "字体名称"), QStringLiteral("黑体"));
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("七(1)班，七(2)班"));
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("16"));
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "左边"), QStringLiteral("264"));
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "顶边"), QStringLiteral("105"));
    QCOMPARE(readIniValue(iniPath(), "其它", "说明"), QStringLiteral("不要改"));

    // The sections keep their order, and the new key lands in its own section.
    const QString after = fileText();
    const auto sys = after.indexOf(QStringLiteral("[sys]"));
    const auto name = after.indexOf(QStringLiteral("[姓名设置]"));
    const auto other = after.indexOf(QStringLiteral("[其它]"));
    const auto face = after.indexOf(QStringLiteral("字体名称=黑体"));
    // The key lying after [姓名设置] and before [其它] proves it went inside its section, not to the end
    // of the file.
    QVERIFY(sys >= 0 && sys < name && name < face && face < other);
}

// LF line ends, with 左边 in two sections.
void TestIniFile::writeReplacesTheKeyInPlace() {
    writeBytes(QStringEncoder("GB18030").encode(
        QStringLiteral("[sys]\n左边=16\n顶边=80\n[编号设置]\n左边=248\n")));
    QVERIFY(writeIniValue(iniPath(), "sys", "左边", "-12"));
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("-12"));
    QCOMPARE(readIniValue(iniPath(), "编号设置", "左边"), QStringLiteral("248"));
    const QString text = fileText();
    // Still exactly two "左边=": the sys line was replaced, no second one was added, and [编号设置] was
    // left alone.
    QCOMPARE(text.count(QStringLiteral("左边=")), 2);
    // The replaced line stays above 顶边=80, in its old place, rather than moving to the end of the
    // section.
    QVERIFY(text.indexOf(QStringLiteral("左边=-12")) < text.indexOf(QStringLiteral("顶边=80")));
}

namespace {
// GB18030 gives the same bytes as GBK for characters GBK has, so this builds the expected file
// bytes.
QByteArray gbk(const QString& text) {
    return QStringEncoder("GB18030").encode(text);
}
} // namespace

// Each row holds the bytes before, one write and the exact bytes expected after. Any change to
// other lines, whether spacing, comments, line ends or encoding, fails the byte comparison.
void TestIniFile::writeChangesOnlyOneLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // As an office edits it by hand: comments, blank lines, a note without "=", blanks around
    // "=", and no line end after the last line.
    const QString handEdited = QStringLiteral("; 学校的设置\r\n"
                                              "[sys]\r\n"
                                              "班级=七(1)班，七(2)班\r\n"
                                              "\r\n"
                                              "备注行没有等号\r\n"
                                              "左边 = 16\r\n"
                                              "顶边=80\r\n"
                                              "\r\n"
                                              "\r\n"
                                              "[姓名设置]\r\n"
                                              "左边=264\r\n"
                                              "; 文件末尾的说明");
    // The key is matched despite the blanks around "=", and only the value after them changes: "左边
    // = 16" becomes "左边 = -12".
    QTest::newRow("key changed on its own line")
        << gbk(handEdited) << "sys"
        << "左边"
        << "-12" << gbk(QString(handEdited).replace("左边 = 16", "左边 = -12"));
    // The new line follows 顶边=80, the section's last key, so the two blank lines stay as the gap
    // before [姓名设置].
    QTest::newRow("new key after the section's last key, before its blank lines")
        << gbk(handEdited) << "sys"
        << "证件宽度"
        << "324" << gbk(QString(handEdited).replace("顶边=80\r\n", "顶边=80\r\n证件宽度=324\r\n"));
    // The last line has no line end, so one is added first. The new section then takes CR LF from
    // the rest of the file.
    QTest::newRow("new section at the end, after a last line without line end")
        << gbk(handEdited) << "编号设置"
        << "左边"
        << "248" << gbk(handEdited + "\r\n[编号设置]\r\n左边=248\r\n");
    // The trailing comment follows the section's last key. The new key goes after 左边=264, so the
    // comment stays last and keeps having no line end.
    QTest::newRow("key added to the last section, before the closing comment")
        << gbk(handEdited) << "姓名设置"
        << "顶边"
        << "105" << gbk(QString(handEdited).replace("左边=264\r\n", "左边=264\r\n顶边=105\r\n"));
    // The blank line and the comment above [姓名设置] stay with that header; 左边=16 goes directly after
    // 班级.
    QTest::newRow("a comment before a section stays with it")
        << gbk("[sys]\n班级=七(1)班\n\n; 卡片上姓名的位置\n[姓名设置]\n左边=264\n") << "sys"
        << "左边"
        << "16"
        << gbk("[sys]\n班级=七(1)班\n左边=16\n\n; 卡片上姓名的位置\n[姓名设置]\n左边=264\n");
    // With no key to follow, the new line goes directly under the header, before the comment.
    QTest::newRow("section without keys: right after its name")
        << gbk("[sys]\n; 说明\n[其它]\nx=1\n") << "sys"
        << "y"
        << "2" << gbk("[sys]\ny=2\n; 说明\n[其它]\nx=1\n");
    // x=1 gets the "\n" it lacked, and y=2 gets one too, taken from the file's other line end.
    QTest::newRow("last key without line end") << QByteArray("[sys]\nx=1") << "sys"
                                               << "y"
                                               << "2" << QByteArray("[sys]\nx=1\ny=2\n");
    // Section and key match despite their letter case. The line keeps its own spelling, and only
    // the value changes.
    QTest::newRow("other letter case: the line keeps its own spelling")
        << QByteArray("[Sys]\r\nCardWidth=300\r\n") << "sYs"
        << "cardWIDTH"
        << "320" << QByteArray("[Sys]\r\nCardWidth=320\r\n");
    // The first of the two lines changes, the same line that a read returns.
    QTest::newRow("key standing twice: the first line changes")
        << gbk("[sys]\n左边=1\n左边=2\n") << "sys"
        << "左边"
        << "3" << gbk("[sys]\n左边=3\n左边=2\n");
    // x=1 stands before any header, so it is not in sys, and sys gets its own x.
    QTest::newRow("a key before every section belongs to none")
        << QByteArray("x=1\n[sys]\n") << "sys"
        << "x"
        << "2" << QByteArray("x=1\n[sys]\nx=2\n");
    // The y line is expected back byte for byte, so a line the write does not touch must not pass
    // through a text conversion.
    QTest::newRow("bytes that are no text stay as they are")
        << QByteArray("[sys]\r\nx=1\r\ny=\x81\x20\xff\r\n") << "sys"
        << "x"
        << "2" << QByteArray("[sys]\r\nx=2\r\ny=\x81\x20\xff\r\n");
    // The byte order mark is put in front explicitly, in both the before and the after bytes.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray unicode =
        QByteArray("\xFF\xFE") +
        utf16.encode(QStringLiteral("; 说明\r\n[sys]\r\n班级=七(1)班\r\n\r\n"));
    // The file stays UTF-16 LE with its mark, and the new key goes after 班级, before the blank
    // line.
    QTest::newRow("Notepad's Unicode file")
        << unicode << "sys"
        << "左边"
        << "20"
        << QByteArray("\xFF\xFE") +
               utf16.encode(QStringLiteral("; 说明\r\n[sys]\r\n班级=七(1)班\r\n左边=20\r\n\r\n"));
    // Empty bytes mean the file is never written (see writeChangesOnlyOneLine). The new file uses
    // LF ends and holds only the header and the key.
    QTest::newRow("no file yet") << QByteArray() << "sys"
                                 << "x"
                                 << "1" << QByteArray("[sys]\nx=1\n");
}

void TestIniFile::writeChangesOnlyOneLine() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // Skipping the write keeps "no file yet" a missing file rather than an empty one.
    if (!before.isEmpty())
        writeBytes(before);
    QVERIFY(writeIniValue(iniPath(), section, key, value));
    // The exact comparison catches changes that a read-back alone would not show.
    QCOMPARE(platform::readFileBytes(iniPath()), after);
    QCOMPARE(readIniValue(iniPath(), section, key), value);
}

void TestIniFile::keyStandingTwiceReadsTheFirst() {
    // sys appears twice, the second time as [SYS], with 左边 three times in total.
    writeBytes(gbk("[sys]\n左边=1\n左边=2\n[姓名设置]\n左边=5\n[SYS]\n左边=3\n顶边=9\n"));
    // The first 左边 of the first sys part wins over both later ones.
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("1"));
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "左边"), QStringLiteral("5"));
    // A section named twice still gives the keys that only its second part holds.
    QCOMPARE(readIniValue(iniPath(), "sys", "顶边"), QStringLiteral("9"));
}

void TestIniFile::namesIgnoreLetterCase() {
    writeBytes("[Sys]\r\nCardWidth=300\r\n");
    QCOMPARE(readIniValue(iniPath(), "SYS", "cardwidth"), QStringLiteral("300"));
    QCOMPARE(readIniValue(iniPath(), "sys", "CARDWIDTH"), QStringLiteral("300"));
    // Writing with other letter case changes the one key instead of adding another.
    QVERIFY(writeIniValue(iniPath(), "sYs", "cardWIDTH", "320"));
    QCOMPARE(readIniValue(iniPath(), "Sys", "CardWidth"), QStringLiteral("320"));
    // Exactly one 320 and no 300: the value was replaced in place.
    QCOMPARE(fileText().count(QStringLiteral("320")), 1);
    QCOMPARE(fileText().count(QStringLiteral("300")), 0);
    // A single "[": the write did not add a section spelled "sYs".
    QCOMPARE(fileText().count(QLatin1Char('[')), 1);
}

void TestIniFile::missingGivesTheDefault() {
    // No file exists yet, and without a default given the result is an empty QString.
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QString());
    QCOMPARE(readIniValue(iniPath(), "sys", "左边", "16"), QStringLiteral("16"));
    writeBytes("[sys]\r\nx=1\r\n");
    // The section is missing, so the default is returned.
    QCOMPARE(readIniValue(iniPath(), "其它", "x", "d"), QStringLiteral("d"));
    // The section exists but the key does not, so the default is returned again.
    QCOMPARE(readIniValue(iniPath(), "sys", "y", "d"), QStringLiteral("d"));
    QCOMPARE(readIniValue(iniPath(), "sys", "y"), QString());
    // A key that is there with an empty value is not missing.
    writeBytes("[sys]\r\nx=\r\n");
    QCOMPARE(readIniValue(iniPath(), "sys", "x", "d"), QString());
    // A folder where the file should be reads as a missing file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.ini")));
    QCOMPARE(readIniValue(m_dir->filePath(QStringLiteral("folder.ini")), "sys", "x", "d"),
             QStringLiteral("d"));
}

void TestIniFile::writeCreatesFileAndSection() {
    // The first write creates both the file and the section.
    QVERIFY(writeIniValue(iniPath(), "班级设置", "字体大小", "12"));
    QCOMPARE(readIniValue(iniPath(), "班级设置", "字体大小"), QStringLiteral("12"));
    // A second section is added while the first one's key is left as it was.
    QVERIFY(writeIniValue(iniPath(), "编号设置", "字体大小", "9"));
    QCOMPARE(readIniValue(iniPath(), "班级设置", "字体大小"), QStringLiteral("12"));
    QCOMPARE(readIniValue(iniPath(), "编号设置", "字体大小"), QStringLiteral("9"));
}

void TestIniFile::utf8FileWithByteOrderMark() {
    // UTF-8 with a byte order mark.
    writeBytes("\xEF\xBB\xBF" + QStringLiteral("[sys]\n班级=高一(1)班，高一(2)班\n").toUtf8());
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("高一(1)班，高一(2)班"));
    // The write has to detect the file's encoding and keep it; the checks below look at the bytes.
    QVERIFY(writeIniValue(iniPath(), "sys", "左边", "20"));
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("高一(1)班，高一(2)班"));
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("20"));
    // It stays a UTF-8 file: its names are not turned into another code page.
    const QByteArray bytes = platform::readFileBytes(iniPath());
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains(QStringLiteral("高一(1)班").toUtf8()));
}

void TestIniFile::utf8FileFromALinuxEditor() {
    // The class list edited by hand with a Linux editor: UTF-8 without a byte order mark.
    writeBytes(QStringLiteral("[sys]\n班级=七(1)班，七(2)班\n").toUtf8());
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("七(1)班，七(2)班"));
    QVERIFY(writeIniValue(iniPath(), "姓名设置", "字体名称", "宋体"));
    const QByteArray bytes = platform::readFileBytes(iniPath());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains(QStringLiteral("班级=七(1)班，七(2)班").toUtf8()));
    QVERIFY(bytes.contains(QStringLiteral("字体名称=宋体").toUtf8()));
    QCOMPARE(readIniValue(iniPath(), "姓名设置", "字体名称"), QStringLiteral("宋体"));
    // GBK text is not taken for UTF-8, however short.
    for (const QString& name : {QStringLiteral("七"), QStringLiteral("班级"),
                                QStringLiteral("欧阳娜娜"), QStringLiteral("高一(1)班")}) {
        // CR LF ends and no mark, so only the value's own bytes can tell GBK from UTF-8.
        writeBytes("[sys]\r\nx=" + QStringEncoder("GB18030").encode(name) + "\r\n");
        QCOMPARE(readIniValue(iniPath(), "sys", "x"), name);
    }
}

void TestIniFile::utf16FileWithByteOrderMark_data() {
    QTest::addColumn<QByteArray>("bom");
    // The encoding travels as an int and is cast back to the enum where it is used.
    QTest::addColumn<int>("encoding");
    QTest::newRow("little endian (Notepad's Unicode)")
        << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE);
    QTest::newRow("big endian") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE);
}

void TestIniFile::utf16FileWithByteOrderMark() {
    QFETCH(QByteArray, bom);
    QFETCH(int, encoding);
    QStringEncoder encoder(static_cast<QStringConverter::Encoding>(encoding));
    writeBytes(bom + encoder.encode(QStringLiteral("[sys]\r\n班级=七(1)班，七(2)班\r\n")));
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("七(1)班，七(2)班"));
    QVERIFY(writeIniValue(iniPath(), "sys", "左边", "20"));
    const QByteArray bytes = platform::readFileBytes(iniPath());
    // The file keeps its byte order mark.
    QVERIFY(bytes.startsWith(bom));
    const QByteArray line = encoder.encode(QStringLiteral("班级=七(1)班，七(2)班\r\n"));
    // The line that was not touched is still there in the same UTF-16 byte order.
    QVERIFY(bytes.contains(line));
    QCOMPARE(readIniValue(iniPath(), "sys", "班级"), QStringLiteral("七(1)班，七(2)班"));
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("20"));
}

void TestIniFile::lineEndsAreKept() {
    writeBytes("[sys]\r\nx=1\r\n");
    QVERIFY(writeIniValue(iniPath(), "sys", "y", "2"));
    QByteArray bytes = platform::readFileBytes(iniPath());
    QVERIFY(bytes.contains("x=1\r\n"));
    QVERIFY(bytes.contains("y=2\r\n"));
    // Every "\n" is part of a "\r\n", so the added line took CR LF from the file.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    writeBytes("[sys]\nx=1\n");
    QVERIFY(writeIniValue(iniPath(), "sys", "y", "2"));
    bytes = platform::readFileBytes(iniPath());
    // In an LF-only file the added line gets no CR either.
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.contains("y=2\n"));
}

void TestIniFile::garbageDoesNotCrash() {
    // The fixed seed gives the same junk bytes on each run, so a failure can be reproduced.
    QRandomGenerator random(12345);
    QByteArray junk(64 * 1024, Qt::Uninitialized);
    for (char& c : junk)
        c = static_cast<char>(random.bounded(256));
    // One zero byte at offset 100, which makes the write below refuse.
    junk[100] = '\0';
    writeBytes(junk);
    // Nothing in the junk matches, so the default comes back.
    QCOMPARE(readIniValue(iniPath(), "sys", "班级", "d"), QStringLiteral("d"));
    // Rewriting it would lose what follows the zero byte: the write is refused, the file kept.
    QString error;
    // On refusal the error text is filled in.
    QVERIFY(!writeIniValue(iniPath(), "sys", "左边", "5", &error));
    QVERIFY(!error.isEmpty());
    // The refused write left the file byte for byte as it was.
    QCOMPARE(platform::readFileBytes(iniPath()), junk);
    // A section after binary bytes: read or not, never a crash, and the file stays as it was.
    const QByteArray mixed = QByteArray("\x00\x01\x02\xFF\xFE", 5) + "\r\n[sys]\r\nx=1\r\n";
    writeBytes(mixed);
    const QString x = readIniValue(iniPath(), "sys", "x", "d");
    // Either result is accepted; only not crashing is required.
    QVERIFY(x == QStringLiteral("1") || x == QStringLiteral("d"));
    // The leading zero byte refuses this write too, even though the section is readable.
    QVERIFY(!writeIniValue(iniPath(), "sys", "x", "2"));
    QCOMPARE(platform::readFileBytes(iniPath()), mixed);
    // Junk without zero bytes is taken as text; a write into it works and reads back.
    for (char& c : junk)
        if (c == '\0')
            c = 'x';
    writeBytes(junk);
    // Once no zero byte remains, the same random bytes take a write, so the zero byte is what
    // caused the refusals above.
    QVERIFY(writeIniValue(iniPath(), "sys", "左边", "5"));
    QCOMPARE(readIniValue(iniPath(), "sys", "左边"), QStringLiteral("5"));
}

void TestIniFile::unwritableFileReportsFailure() {
    // The folders do not exist, and the write is expected to fail with an error text rather than
    // create them.
    const QString inMissingFolder = m_dir->filePath(QStringLiteral("no/such/folder/sys.ini"));
    QString error;
    QVERIFY(!writeIniValue(inMissingFolder, "sys", "左边", "5", &error));
    QVERIFY(!error.isEmpty());
    // Reading a file that is not there gives the default.
    QCOMPARE(readIniValue(inMissingFolder, "sys", "左边", "d"), QStringLiteral("d"));
}

// No QApplication object is created; these functions run without one.
QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
