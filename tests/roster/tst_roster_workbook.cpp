// The roster workbook on the real spreadsheet engine: workbooks made here through the engine,
// read, blanked and made anew through the program's client, and the stored files checked with
// a second, independent reader (FreeXL).
#include "app/program_state.h"
#include "app/store/roster_launch.h"
#include "app/store/roster_workbook.h"
#include "roster_support.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef VELTRINO_HAVE_FREEXL
#include <freexl.h>
#else
#define FREEXL_BIFF_VER_8 8 // the tests that read it skip without FreeXL
#endif

using namespace app::store;
using testing::kOtherSheet;
using testing::standardRoster;

namespace {

// A whole .xls workbook as FreeXL reads it: sheet names and the cells of every sheet as texts.
struct XlsSheet {
    // The sheet name as FreeXL reports it; changedCells uses it in each label.
    QString name;
    // One entry per sheet row from row 0, each holding one text per column up to the sheet's
    // width, so FreeXL's row and column indexes address it directly.
    QList<QStringList> cells;
};
using XlsBook = QList<XlsSheet>;

#ifdef VELTRINO_HAVE_FREEXL
// Turns one FreeXL cell into the text the tests compare. Integers become digits. Whole doubles
// also become digits, so 20140701001 reads "20140701001" rather than in exponent form. Other
// doubles keep 15 significant digits, so 3.5 gives "3.5". Text, date and time cells give their
// UTF-8 text, and anything else, including empty cells, gives an empty string.
QString freexlText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        const double d = value.value.double_value;
        // Below 1e15 a whole double converts to qint64 exactly, so the integer form loses nothing.
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return {};
    }
}
#endif

// false when the file is no BIFF8 workbook FreeXL can read.
bool readXls(const QString& path, XlsBook* book, unsigned* biffVersion = nullptr) {
#ifdef VELTRINO_HAVE_FREEXL
    // Opens the file, then reads the sheet count and, when asked, the BIFF version. It then reads
    // every cell of every sheet into the book and closes the handle before returning true.
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return false;
    unsigned sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (biffVersion)
        freexl_get_info(handle, FREEXL_BIFF_VERSION, biffVersion);
    for (unsigned s = 0; s < sheets; ++s) {
        XlsSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        sheet.name = QString::fromUtf8(name);
        // Dimensions and cell reads act on the active worksheet, so each sheet is selected before
        // either.
        freexl_select_active_worksheet(handle, s);
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        for (unsigned r = 0; r < rows; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // A cell FreeXL cannot read counts as empty, so every row still holds exactly one
                // text per column.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    value.type = FREEXL_CELL_NULL;
                row.append(freexlText(value));
            }
            sheet.cells.append(row);
        }
        book->append(sheet);
    }
    freexl_close(handle);
    return true;
#else
    Q_UNUSED(path);
    Q_UNUSED(book);
    Q_UNUSED(biffVersion);
    return false;
#endif
}

// Every cell that differs between two books, as "sheet!row,column".
QStringList changedCells(const XlsBook& before, const XlsBook& after) {
    // Walks sheets, rows and columns up to the larger count on either side, treating whatever only
    // one side has as empty; QStringList::value gives an empty string past the end. Indexes are
    // 0-based as FreeXL gives them, so "Sheet1!5,1" is row index 5, column 1. The label takes the
    // sheet name from before, which is empty for a sheet present only after.
    QStringList changed;
    for (int s = 0; s < std::max(before.size(), after.size()); ++s) {
        const XlsSheet a = s < before.size() ? before[s] : XlsSheet{};
        const XlsSheet b = s < after.size() ? after[s] : XlsSheet{};
        if (a.name != b.name)
            changed << QStringLiteral("sheet %1 name").arg(s);
        const int rows = int(std::max(a.cells.size(), b.cells.size()));
        for (int r = 0; r < rows; ++r) {
            const QStringList ra = r < a.cells.size() ? a.cells[r] : QStringList{};
            const QStringList rb = r < b.cells.size() ? b.cells[r] : QStringList{};
            for (int c = 0; c < std::max(ra.size(), rb.size()); ++c)
                if (ra.value(c) != rb.value(c))
                    changed << QStringLiteral("%1!%2,%3").arg(a.name).arg(r).arg(c);
        }
    }
    return changed;
}

// The process has ended (a zombie waiting for its reaper counts as ended).
bool processGone(qint64 pid) {
    // A process with no /proc entry is gone. Otherwise the state letter follows the ") " that
    // closes the command name. lastIndexOf is used because that name may itself contain ')'. State
    // "Z" marks a zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// A missing or unreadable file gives an empty array, so before/after checks on a missing file or a
// folder compare two empty arrays.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Latin words of a reason besides the path and the names an operator knows: the engine's
// own words (English, file URLs, source lines) would be left over.
QString foreignWords(QString reason, const QString& path) {
    // The path and the known names are removed first so their letters do not count. What remains
    // is each run of two or more Latin letters or '%', so pieces of a percent-encoded URL count as
    // words. An empty result means the reason carries no engine wording.
    reason.remove(path);
    for (const char* known : {"Sheet1", "LibreOffice", "Calc", "Excel"})
        reason.remove(QLatin1String(known));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z%]{2,}"));
    QStringList words;
    for (auto it = latin.globalMatch(reason); it.hasNext();)
        words << it.next().captured();
    return words.join(QLatin1Char(' '));
}

// Another process (this one: the helper is another) holds a lock on the whole file, as some
// spreadsheet programs do while they have it open. The lock goes with the object.
class ProcessLock {
  public:
    // Opens the file read-write and asks for a non-blocking write lock. The zeroed struct gives
    // start 0 and length 0, which covers the whole file however long it grows. locked() is false
    // when either the open or the lock fails. fcntl locks belong to a process, so the helper sees
    // this lock as held by someone else. O_CLOEXEC keeps the descriptor out of processes started
    // later.
    explicit ProcessLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC)) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        m_locked = m_fd >= 0 && ::fcntl(m_fd, F_SETLK, &lock) == 0;
    }
    // Closing the descriptor releases this process's lock on the file.
    ~ProcessLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;
    bool locked() const { return m_locked; }

  private:
    // -1 when the open failed; then nothing is locked and nothing is closed.
    int m_fd;
    bool m_locked = false;
};

} // namespace

class RosterWorkbookTest : public QObject {
    Q_OBJECT

  private:
    // The single shared client. readRoster and blankRosterRow work through it, as the tests that
    // kill its office or helper and then see new pids show. initTestCase starts it once for all
    // tests.
    RosterWorkbook& engine() { return RosterWorkbook::shared(); }
    // Writes the given sheets to the path through the engine itself; a failure is reported with
    // the engine's reason.
    void makeRoster(const QString& path, const QList<RosterSheetContent>& sheets) {
        const RosterResult made = engine().createWorkbook(path, true, sheets);
        QVERIFY2(made.ok(), qPrintable(made.reason));
    }
    // Called first by the tests that compare stored files through readXls, which returns false
    // without FreeXL.
    void requireFreexl() {
#ifndef VELTRINO_HAVE_FREEXL
        QSKIP("FreeXL (libfreexl-dev) is not installed: no second reader");
#endif
    }

  private slots:
    // Without the built helper the whole test case is skipped. Otherwise the helper path is set
    // before start(), and a missing LibreOffice program also skips the case.
    void initTestCase() {
#ifndef VELTRINO_ROSTER_HELPER
        QSKIP("veltrino-roster was not built (no LibreOffice SDK)");
#else
        RosterWorkbook::setHelperPath(QStringLiteral(VELTRINO_ROSTER_HELPER));
        if (!QFileInfo::exists(QStringLiteral(VELTRINO_OFFICE_PROGRAM)))
            QSKIP("LibreOffice is not installed");
        // One office for the whole executable.
        const RosterResult started = engine().start();
        QVERIFY2(started.ok(), qPrintable(started.reason));
#endif
    }

    // Takes the office pid before shutDown() and then waits up to 20 s for that process to end, so
    // no office outlives the executable. With no pid known there is nothing to wait for.
    void cleanupTestCase() {
        const qint64 office = engine().officePid();
        engine().shutDown();
        if (office > 0)
            QTRY_VERIFY_WITH_TIMEOUT(processGone(office), 20000);
    }

    // Rows come back in sheet order, with sheetRow counting from 1 below the header, so a row's
    // sheetRow equals its FreeXL row index. All eight rows come back, including the one with no
    // name (index 2) and the one with no class (index 3).
    void readsSheet1WhateverTheColumnOrder() {
        testing::ProgramFolder folder(false);
        makeRoster(rosterWorkbookPath(), standardRoster());
        QList<RosterSheetRow> rows;
        const RosterResult r = engine().readRows(rosterWorkbookPath(), &rows);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows[0].sheetRow, 1);
        QCOMPARE(rows[0].fields.name, QStringLiteral("张三"));
        QCOMPARE(rows[0].fields.className, QStringLiteral("七(2)班"));
        // A number cell reads as its digits, a text number as it stands.
        QCOMPARE(rows[0].fields.number, QStringLiteral("20140701001"));
        QCOMPARE(rows[1].fields.number, QStringLiteral("0701002"));
        // A fractional value keeps its fraction rather than being cut to digits.
        QCOMPARE(rows[7].fields.number, QStringLiteral("3.5"));
        QCOMPARE(rows[2].fields.name, QString());
        QCOMPARE(rows[3].fields.className, QString());
    }

    // The same queries as the ordering tests, now through readRoster on a stored workbook. Seven
    // of the eight rows have a name, both 赵六 rows stay, and a class must match in full, so "七(1)"
    // finds nothing.
    void theFourRosterReads() {
        testing::ProgramFolder folder(false);
        makeRoster(rosterWorkbookPath(), standardRoster());
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::ByClassOrder, {}, &rows).ok());
        // No class first; "八" before "七" as their GBK bytes (pinyin ba, qi); sheet order
        // within a class; the row without a name nowhere.
        QCOMPARE(testing::namesOf(rows),
                 QStringList({"王五", "钱七", "李四", "赵六", "赵六", "张三", "孙八"}));
        QVERIFY(readRoster(RosterQuery::NamedRows, {}, &rows).ok());
        QCOMPARE(testing::namesOf(rows),
                 QStringList({"张三", "李四", "王五", "赵六", "赵六", "钱七", "孙八"}));
        QVERIFY(readRoster(RosterQuery::RowsOfClass, QStringLiteral("七(1)班"), &rows).ok());
        QCOMPARE(testing::namesOf(rows), QStringList({"李四", "赵六", "赵六"}));
        QVERIFY(readRoster(RosterQuery::RowsOfClass, QString(), &rows).ok());
        QVERIFY(rows.isEmpty());
        QVERIFY(readRoster(RosterQuery::RowsOfClass, QStringLiteral("七(1)"), &rows).ok());
        QVERIFY(rows.isEmpty());
    }

    // Blanks by class, name and number together. FreeXL then confirms that only the three cells of
    // the first match changed and the file is still BIFF8. A second identical call reaches the
    // twin one row further down, at index 6.
    void blanksOnlyTheFirstMatchingRowAndKeepsEverythingElse() {
        requireFreexl();
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        XlsBook before;
        QVERIFY(readXls(path, &before));
        QCOMPARE(before.size(), 2);
        QCOMPARE(before[0].name, QStringLiteral("Sheet1"));

        bool blanked = false;
        RosterResult r = blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("赵六"),
                                        QStringLiteral("0701005"), &blanked);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QVERIFY(blanked);
        XlsBook after;
        unsigned biff = 0;
        QVERIFY2(readXls(path, &after, &biff), "the stored file is no longer an .xls workbook");
        // The workbook is stored again in the .xls BIFF8 format, not in another one.
        QCOMPARE(biff, unsigned(FREEXL_BIFF_VER_8));
        // Sheet row 5 is the first 赵六: its class, name and number cells (columns 1-3).
        QCOMPARE(changedCells(before, after),
                 QStringList({"Sheet1!5,1", "Sheet1!5,2", "Sheet1!5,3"}));
        // Column 0 keeps its text: cells outside the three roster fields are left as they were.
        QCOMPARE(after[0].cells[5], QStringList({"戊", "", "", ""}));

        // The blanked row is listed no more; its twin is.
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::RowsOfClass, QStringLiteral("七(1)班"), &rows).ok());
        QCOMPARE(testing::namesOf(rows), QStringList({"李四", "赵六"}));

        // The next save of the same student blanks the twin.
        QVERIFY(blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("赵六"),
                               QStringLiteral("0701005"), &blanked)
                    .ok());
        QVERIFY(blanked);
        XlsBook third;
        QVERIFY(readXls(path, &third));
        QCOMPARE(changedCells(after, third),
                 QStringList({"Sheet1!6,1", "Sheet1!6,2", "Sheet1!6,3"}));
    }

    // The number is given as digits and matches the number cell that reads as "20140701001", at
    // row index 1.
    void blanksARowWhoseNumberIsANumberCell() {
        requireFreexl();
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        XlsBook before;
        QVERIFY(readXls(path, &before));
        bool blanked = false;
        QVERIFY(blankRosterRow(QStringLiteral("七(2)班"), QStringLiteral("张三"),
                               QStringLiteral("20140701001"), &blanked)
                    .ok());
        QVERIFY(blanked);
        XlsBook after;
        QVERIFY(readXls(path, &after));
        QCOMPARE(changedCells(before, after),
                 QStringList({"Sheet1!1,1", "Sheet1!1,2", "Sheet1!1,3"}));
    }

    // blanked starts true so the check below proves the call sets it false. A call that matches no
    // row is still ok(), and the file's bytes stay the same.
    void aRowThatMatchesNothingLeavesTheFileAlone() {
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        const QByteArray before = fileBytes(path);
        // A name edited in the box after the row was chosen.
        bool blanked = true;
        QVERIFY(blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("赵六六"),
                               QStringLiteral("0701005"), &blanked)
                    .ok());
        QVERIFY(!blanked);
        QCOMPARE(fileBytes(path), before);
    }

    // With the lock file present, the blanking stops as Locked before writing anything. It leaves
    // both the workbook bytes and the lock file in place, and blanked is cleared from its initial
    // true. Reading is unaffected, and removing the lock file lets the same call succeed.
    void aWorkbookLockedByAnotherProgramIsReported() {
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        const QByteArray before = fileBytes(path);
        // The lock file that the operator's own spreadsheet program leaves beside the workbook.
        const QString lock = testing::writeRosterLock(folder);
        QVERIFY(QFile::exists(lock));

        bool blanked = true;
        const RosterResult r = blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("李四"),
                                              QStringLiteral("0701002"), &blanked);
        QCOMPARE(r.failure, RosterFailure::Locked);
        QVERIFY(!blanked);
        QVERIFY2(r.reason.contains(QStringLiteral("另一个程序")), qPrintable(r.reason));
        QCOMPARE(fileBytes(path), before);
        QVERIFY(QFile::exists(lock));
        // Reading does not need the lock: the list can still be shown.
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::NamedRows, {}, &rows).ok());
        QCOMPARE(rows.size(), 7);
        // Once the other program let go, the blanking works.
        QVERIFY(QFile::remove(lock));
        QVERIFY(blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("李四"),
                               QStringLiteral("0701002"), &blanked)
                    .ok());
        QVERIFY(blanked);
    }

    // A second client holds the workbook, which leaves the ".~lock" file beside it. Killing that
    // client's helper also ends its office, so the lock file stays with no live owner. The shared
    // client can then still blank row index 7 and removes that lock file. Finally a fresh client's
    // start() must remove the killed helper's run folder, which is named by user id and helper
    // pid.
    void aWorkbookLeftByAKilledOfficeCanBeWrittenAgain() {
        requireFreexl();
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        XlsBook before;
        QVERIFY(readXls(path, &before));

        // Another run of the program had the workbook open when it was killed.
        qint64 killedOffice = 0;
        qint64 killedHelper = 0;
        {
            // Destroyed at the end of the block, after its helper and office are dead.
            RosterWorkbook other;
            const RosterResult held = other.holdWorkbook(path);
            QVERIFY2(held.ok(), qPrintable(held.reason));
            QVERIFY(QFile::exists(folder.file(QStringLiteral(".~lock.学生名单.xls#"))));
            killedOffice = other.officePid();
            killedHelper = other.helperPid();
            QVERIFY(killedOffice > 0 && killedHelper > 0);
            ::kill(pid_t(killedHelper), SIGKILL);
            // The office goes with its helper.
            QTRY_VERIFY_WITH_TIMEOUT(processGone(killedOffice), 20000);
        }
        QVERIFY(QFile::exists(folder.file(QStringLiteral(".~lock.学生名单.xls#"))));

        // Its lock guards nothing any more: the blanking goes through and removes it.
        bool blanked = false;
        const RosterResult r = blankRosterRow(QStringLiteral("八(1)班"), QStringLiteral("钱七"),
                                              QStringLiteral("20140801001"), &blanked);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QVERIFY(blanked);
        QVERIFY(!QFile::exists(folder.file(QStringLiteral(".~lock.学生名单.xls#"))));
        XlsBook after;
        QVERIFY(readXls(path, &after));
        QCOMPARE(changedCells(before, after),
                 QStringList({"Sheet1!7,1", "Sheet1!7,2", "Sheet1!7,3"}));

        // The next helper that starts clears the killed helper's run folder away.
        const QString staleRun =
            QDir::tempPath() +
            QStringLiteral("/veltrino-roster-%1/run-%2").arg(getuid()).arg(killedHelper);
        // A separate client, so the shared engine is left alone. Its start() after
        // startInBackground() must succeed, by which time the stale folder is gone; it is then
        // shut down.
        RosterWorkbook next;
        next.startInBackground();
        QVERIFY(next.start().ok());
        QVERIFY(!QFileInfo::exists(staleRun));
        next.shutDown();
    }

    // After the shared office is killed with SIGKILL, the next read still returns the seven named
    // rows. The engine then reports a different office pid, so the office is started again when
    // needed.
    void anOfficeThatDiedIsStartedAgain() {
        testing::ProgramFolder folder(false);
        makeRoster(rosterWorkbookPath(), standardRoster());
        const qint64 office = engine().officePid();
        QVERIFY(office > 0);
        ::kill(pid_t(office), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(office), 20000);
        QList<app::RosterRow> rows;
        const RosterResult r = readRoster(RosterQuery::NamedRows, {}, &rows);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(rows.size(), 7);
        QVERIFY(engine().officePid() > 0 && engine().officePid() != office);
    }

    // Killing the helper ends its office too. The next blanking must still succeed, and the engine
    // then reports a different helper pid.
    void aHelperThatDiedIsStartedAgain() {
        testing::ProgramFolder folder(false);
        makeRoster(rosterWorkbookPath(), standardRoster());
        const qint64 helper = engine().helperPid();
        const qint64 office = engine().officePid();
        QVERIFY(helper > 0 && office > 0);
        ::kill(pid_t(helper), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(helper) && processGone(office), 20000);
        bool blanked = false;
        const RosterResult r = blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("李四"),
                                              QStringLiteral("0701002"), &blanked);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QVERIFY(blanked);
        QVERIFY(engine().helperPid() != helper);
    }

    void noOfficeOutlivesAKilledProgram() {
        // A shell stands in for the program: it runs the helper as its child, and is killed.
        QProcess program;
        // sh -c receives the helper path as $0, so the script runs the helper as its child. The
        // trailing "; true" leaves the shell work after the helper, so the shell stays the
        // helper's parent instead of replacing itself with it.
        program.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("\"$0\"; true"), RosterWorkbook::helperPath()});
        QVERIFY(program.waitForStarted());
        // Up to 60 s for the helper's first line, a JSON hello carrying ok and the office pid.
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 60000);
        const QJsonObject hello = QJsonDocument::fromJson(program.readLine()).object();
        QVERIFY2(hello.value("ok").toBool(), qPrintable(QJsonDocument(hello).toJson()));
        const qint64 office = hello.value("officePid").toInteger();
        QVERIFY(office > 0);
        // The program's end of the helper's input stays open: only the program's death tells.
        ::kill(pid_t(program.processId()), SIGKILL);
        // The check passes only if the office ends within 20 s of the shell's death, while the
        // helper's input has not been closed.
        QTRY_VERIFY_WITH_TIMEOUT(processGone(office), 20000);
        program.waitForFinished();
    }

    // Each kind of unusable file maps to one failure and a Chinese phrase the reason must contain.
    // For "no Sheet1" the expected word is the sheet name, which foreignWords also strips.
    void unreadableWorkbooksAreReported_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("inReason");
        QTest::newRow("missing") << "missing" << int(RosterFailure::FileMissing) << "不存在";
        QTest::newRow("text") << "text" << int(RosterFailure::NotSpreadsheet) << "不是电子表格";
        QTest::newRow("no Sheet1") << "noSheet" << int(RosterFailure::NoSheet) << "Sheet1";
        QTest::newRow("no 编号 column")
            << "columns" << int(RosterFailure::ColumnsMissing) << "编号";
        // The engine would open an empty file as a new, empty workbook.
        QTest::newRow("empty file")
            << "empty" << int(RosterFailure::NotSpreadsheet) << "不是电子表格";
        QTest::newRow("a folder") << "folder" << int(RosterFailure::Unreadable) << "无法读取";
    }

    // Prepares the path for each kind: nothing for "missing", comma-separated text, a workbook
    // whose only sheet is 名单, a Sheet1 whose header has 学号 instead of 编号, a zero-byte file, or a
    // folder. Reading and blanking must then fail the same way, return no rows, keep engine
    // wording out of the reason and leave the path as it was.
    void unreadableWorkbooksAreReported() {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QFETCH(QString, inReason);
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("姓名,编号,班级\n张三,1,七(1)班\n");
        } else if (kind == "noSheet") {
            makeRoster(path, {{QStringLiteral("名单"),
                               {{"姓名", "编号", "班级"}, {"张三", "1", "七(1)班"}}}});
        } else if (kind == "columns") {
            makeRoster(path, {{QStringLiteral("Sheet1"),
                               {{"姓名", "学号", "班级"}, {"张三", "1", "七(1)班"}}}});
        } else if (kind == "empty") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        }
        const QByteArray before = fileBytes(path);
        QList<app::RosterRow> rows;
        RosterResult r = readRoster(RosterQuery::NamedRows, {}, &rows);
        QCOMPARE(int(r.failure), failure);
        QVERIFY(rows.isEmpty());
        QVERIFY2(r.reason.contains(inReason), qPrintable(r.reason));
        QCOMPARE(foreignWords(r.reason, path), QString());
        // The blanked out-parameter can be left out, as here.
        r = blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("张三"), QStringLiteral("1"));
        QCOMPARE(int(r.failure), failure);
        QCOMPARE(foreignWords(r.reason, path), QString());
        QCOMPARE(fileBytes(path), before); // nothing stored over it
    }

    // A roster that cannot be written is said in Chinese; the engine's words stay out of it.
    void writeFailuresAreSaidInChinese_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("inReason");
        QTest::newRow("another process holds a lock")
            << "processLock" << int(RosterFailure::Locked) << "另一个程序";
        QTest::newRow("read-only") << "readOnly" << int(RosterFailure::ReadOnly) << "只读";
    }

    // Makes the roster, then makes it unwritable in one of two ways: a whole-file lock held by
    // this process, which the helper sees as another program's, or read-only permissions. Both
    // blanking and replacing must then fail the same way with Chinese reasons and unchanged bytes,
    // while reading still lists seven rows.
    void writeFailuresAreSaidInChinese() {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QFETCH(QString, inReason);
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        const QByteArray before = fileBytes(path);
        // Held until the function returns, so the lock covers both write attempts and the read.
        std::unique_ptr<ProcessLock> lock;
        if (kind == "processLock") {
            lock = std::make_unique<ProcessLock>(path);
            QVERIFY(lock->locked());
        } else {
            // No write permission for anyone: read-only also for root.
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }

        bool blanked = true;
        RosterResult r = blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("李四"),
                                        QStringLiteral("0701002"), &blanked);
        QCOMPARE(int(r.failure), failure);
        QVERIFY(!blanked);
        QVERIFY2(r.reason.contains(inReason), qPrintable(r.reason));
        QCOMPARE(foreignWords(r.reason, path), QString());
        // "打开excel" told to replace it does not either.
        r = createRosterWorkbook(true);
        QCOMPARE(int(r.failure), failure);
        QCOMPARE(foreignWords(r.reason, path), QString());
        QCOMPARE(fileBytes(path), before);
        // Reading needs neither: the list can still be shown.
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::NamedRows, {}, &rows).ok());
        QCOMPARE(rows.size(), 7);
    }

    // Creating without replacing, when no roster exists, gives a BIFF8 .xls whose first sheet is
    // Sheet1. With no header row at all, reading reports ok and no rows. A header that merely
    // lacks 编号 fails instead as ColumnsMissing.
    void newWorkbookIsAnEmptyXlsWithSheet1() {
        requireFreexl();
        testing::ProgramFolder folder(false);
        QVERIFY(!rosterWorkbookExists());
        RosterResult r = createRosterWorkbook(false);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QVERIFY(rosterWorkbookExists());
        XlsBook book;
        unsigned biff = 0;
        QVERIFY(readXls(rosterWorkbookPath(), &book, &biff));
        QCOMPARE(biff, unsigned(FREEXL_BIFF_VER_8));
        QVERIFY(!book.isEmpty());
        QCOMPARE(book[0].name, QStringLiteral("Sheet1"));
        // Read right after it was made: no header, no rows, no failure.
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::ByClassOrder, {}, &rows).ok());
        QVERIFY(rows.isEmpty());
    }

    // Without replacing, an existing roster gives Exists and stays byte for byte the same. Each
    // launchRosterWorkbook then asks one yes/no question, recorded in folder.prompts(), and adds
    // one path to desktopOpened. Only Yes replaces the roster, with an empty workbook that is
    // still opened.
    void anExistingRosterIsReplacedOnlyWhenAsked() {
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        const QByteArray roster = fileBytes(path);
        QCOMPARE(createRosterWorkbook(false).failure, RosterFailure::Exists);
        QCOMPARE(fileBytes(path), roster);

        // 打开excel: 否 is the question's default, so Enter (the scripted prompts answer with
        // the default) keeps the roster and opens it as it is.
        launchRosterWorkbook();
        QCOMPARE(folder.prompts().messages.size(), 1);
        QCOMPARE(folder.prompts().messages[0].buttons,
                 int(platform::ButtonsYesNo | int(platform::DefaultSecondButton)));
        QCOMPARE(fileBytes(path), roster);
        QCOMPARE(folder.prompts().desktopOpened, QStringList({path}));

        // The operator says No.
        folder.prompts().messageAnswers = {platform::AnswerNo};
        launchRosterWorkbook();
        QCOMPARE(folder.prompts().messages.size(), 2);
        QCOMPARE(fileBytes(path), roster);
        QCOMPARE(folder.prompts().desktopOpened, QStringList({path, path}));

        // Yes: a new, empty workbook replaces it and is opened.
        folder.prompts().messageAnswers = {platform::AnswerYes};
        launchRosterWorkbook();
        QCOMPARE(folder.prompts().messages.size(), 3);
        QCOMPARE(folder.prompts().desktopOpened, QStringList({path, path, path}));
        QList<app::RosterRow> rows;
        QVERIFY(readRoster(RosterQuery::NamedRows, {}, &rows).ok());
        QVERIFY(rows.isEmpty());
    }

    // The real question box: Enter and Escape both take 否.
    void theRealQuestionKeepsTheRosterOnEnterAndEscape_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    // A 10 ms timer plays the operator. launchRosterWorkbook blocks while the modal box is open,
    // yet the timer still fires because a modal box keeps processing events. It records the box
    // text and default button, then presses the key. installPrompts(nullptr) takes the scripted
    // prompts out for the call, and the second call puts them back.
    void theRealQuestionKeepsTheRosterOnEnterAndEscape() {
        QFETCH(int, key);
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        makeRoster(path, standardRoster());
        const QByteArray roster = fileBytes(path);

        // Every box that comes up is answered with the key, as an operator would.
        QStringList boxes;
        QList<int> defaults;
        QTimer operatorHand;
        operatorHand.setInterval(10);
        connect(&operatorHand, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks with no visible message box do nothing, including those before the box
            // appears.
            if (!box || !box->isVisible())
                return;
            boxes << box->text();
            defaults << int(box->standardButton(box->defaultButton()));
            QTest::keyClick(box, Qt::Key(key));
        });
        std::unique_ptr<platform::Prompts> scripted = platform::installPrompts(nullptr);
        operatorHand.start();
        launchRosterWorkbook();
        operatorHand.stop();
        platform::installPrompts(std::move(scripted));

        QVERIFY(!boxes.isEmpty());
        QVERIFY2(boxes[0].contains(QStringLiteral("已经存在")), qPrintable(boxes[0]));
        // The first box asks about the existing file with No as its default button, and the roster
        // bytes stay unchanged for either key.
        QCOMPARE(defaults[0], int(QMessageBox::No));
        QCOMPARE(fileBytes(path), roster);
    }

    // What the helper answers reaches the operator as a Chinese reason; the engine's own
    // words, which the helper passes on as the detail, go to the log. A stand-in helper gives
    // the answers.
    void theEngineWordsGoToTheLogOnly_data() {
        QTest::addColumn<QString>("failureName");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("forOperator");
        // The detail has English words, a percent-encoded file URL and a source location, all of
        // which foreignWords would report.
        const QString typeDetection = QStringLiteral(
            "Unsupported URL <file:///tmp/%E5%AD%A6%E7%94%9F.xls>: \"type detection failed\" at "
            "./framework/source/loadenv/loadenv.cxx:189");
        // forOperator is true only for "locked", whose detail names the lock's owner and is meant
        // to reach the reason. An unknown failure name falls back to Failed.
        QTest::newRow("failed") << "failed" << typeDetection << int(RosterFailure::Failed) << false;
        QTest::newRow("not a workbook")
            << "notSpreadsheet" << typeDetection << int(RosterFailure::NotSpreadsheet) << false;
        QTest::newRow("read-only")
            << "readOnly"
            << "the file is read-only" << int(RosterFailure::ReadOnly) << false;
        QTest::newRow("unknown failure")
            << "somethingNew"
            << "what went wrong" << int(RosterFailure::Failed) << false;
        QTest::newRow("locked: the owner is said")
            << "locked"
            << "Operator@office-pc" << int(RosterFailure::Locked) << true;
    }

    void theEngineWordsGoToTheLogOnly() {
        QFETCH(QString, failureName);
        QFETCH(QString, detail);
        QFETCH(int, failure);
        QFETCH(bool, forOperator);
        testing::ProgramFolder folder(false);
        const QString path = rosterWorkbookPath();
        // The script's one fixed answer: a compact JSON line with ok false, the failure name and
        // the detail.
        const QByteArray answer =
            QJsonDocument(QJsonObject{{"ok", false}, {"failure", failureName}, {"detail", detail}})
                .toJson(QJsonDocument::Compact);
        const QString standIn = folder.file(QStringLiteral("stand-in-helper"));
        {
            QFile script(standIn);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script first prints the hello line the client waits for, then answers every
            // request line with the same JSON. The answer sits inside single quotes, so the data
            // rows must not contain one.
            script.write("#!/bin/sh\necho '{\"ok\":true,\"officePid\":0,\"startMs\":0}'\n"
                         "while read -r line; do echo '" +
                         answer + "'; done\n");
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        // The helper path is shared by every client, so it is swapped for the script for this
        // client and restored once the client has shut down.
        const QString helper = RosterWorkbook::helperPath();
        RosterWorkbook::setHelperPath(standIn);
        RosterWorkbook client;
        // For the other failures the detail must appear in a Qt warning. ignoreMessage also fails
        // the test if that warning never comes. The detail is escaped because it holds regex
        // characters such as '.' and '<'.
        if (!forOperator)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(detail)));
        QList<RosterSheetRow> rows;
        const RosterResult r = client.readRows(path, &rows);
        client.shutDown();
        RosterWorkbook::setHelperPath(helper);

        QCOMPARE(int(r.failure), failure);
        QCOMPARE(r.reason.contains(detail), forOperator);
        // An owner's name may hold Latin letters, so engine words are checked only in the rows
        // whose detail stays out of the reason.
        QVERIFY2(forOperator || foreignWords(r.reason, path).isEmpty(), qPrintable(r.reason));
    }

    // With no roster yet, launching asks nothing, creates the workbook and opens it once.
    void launchWithoutARosterCreatesAndOpensIt() {
        testing::ProgramFolder folder(false);
        launchRosterWorkbook();
        QVERIFY(folder.prompts().messages.isEmpty());
        QVERIFY(rosterWorkbookExists());
        QCOMPARE(folder.prompts().desktopOpened, QStringList({rosterWorkbookPath()}));
    }

    // Last: it takes the engine away from the shared client.
    void withoutTheEngineEveryActionSaysSo() {
        // Shuts the shared engine down and starts it in the background on a helper path that does
        // not exist. Reading and blanking then fail as EngineMissing with a reason naming
        // LibreOffice. Launching shows one message with an empty title, opens nothing and creates
        // no workbook. Restoring the path does not start the engine again.
        testing::ProgramFolder folder(false);
        const QString helper = RosterWorkbook::helperPath();
        engine().shutDown();
        RosterWorkbook::setHelperPath(folder.file(QStringLiteral("no-such-helper")));
        engine().startInBackground();

        QList<app::RosterRow> rows;
        const RosterResult r = readRoster(RosterQuery::NamedRows, {}, &rows);
        QCOMPARE(r.failure, RosterFailure::EngineMissing);
        QVERIFY2(r.reason.contains(QStringLiteral("LibreOffice")), qPrintable(r.reason));
        QCOMPARE(
            blankRosterRow(QStringLiteral("七(1)班"), QStringLiteral("张三"), QStringLiteral("1"))
                .failure,
            RosterFailure::EngineMissing);

        launchRosterWorkbook();
        QCOMPARE(folder.prompts().messageTexts(),
                 QStringList({QStringLiteral("Excel 程序创建失败！可能没有安装Excel")}));
        QCOMPARE(folder.prompts().messages[0].title, QString());
        QVERIFY(folder.prompts().desktopOpened.isEmpty());
        QVERIFY(!rosterWorkbookExists());
        RosterWorkbook::setHelperPath(helper);
    }
};

QTEST_MAIN(RosterWorkbookTest)
#include "tst_roster_workbook.moc"
