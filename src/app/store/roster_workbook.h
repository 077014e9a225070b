#pragma once
// The roster workbook "学生名单.xls" in the program folder: its sheet "Sheet1" names the
// columns "姓名", "编号" and "班级" in its first row (in any order, among other columns); every
// further row is one roster row. The program reads it, blanks the row of a student once the
// student has been saved, and makes a new, empty one.
//
// The workbook is read and written by a spreadsheet engine (LibreOffice) that runs in the
// helper program "veltrino-roster" beside the executable; the program itself links none of the
// engine, so it starts and works in direct mode where LibreOffice is missing. The helper is
// started on first use and kept for the program's run; it and its office end with the program.
#include "app/program_state.h"
#include "helpers/roster/roster_protocol.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QDeadlineTimer;
class QJsonObject;
class QProcess;

namespace app::store {

inline const QString kRosterFileName = QStringLiteral("学生名单.xls");
inline const QString kRosterSheetName = QStringLiteral("Sheet1");
inline const QString kRosterNameColumn = QStringLiteral("姓名");
inline const QString kRosterNumberColumn = QStringLiteral("编号");
inline const QString kRosterClassColumn = QStringLiteral("班级");
// What "打开excel" says when no spreadsheet engine can be started.
inline const QString kRosterEngineFailureMessage =
    QStringLiteral("Excel 程序创建失败！可能没有安装Excel");

// programFolder + "/学生名单.xls".
QString rosterWorkbookPath();
// True when a file lies at the roster path ("打开excel" asks before it replaces one).
bool rosterWorkbookExists();

// Why a roster operation failed (the kinds that the helper names in its answers).
using RosterFailure = roster::Failure;

struct RosterResult {
    RosterFailure failure = RosterFailure::None;
    QString reason; // a plain Chinese sentence for the operator; empty on success
    bool ok() const { return failure == RosterFailure::None; }
};

// One row of Sheet1 below the header row, with its sheet row (0 is the sheet's first row).
struct RosterSheetRow {
    int sheetRow = -1;
    RosterRow fields;
};

// The cells of one sheet of a workbook that tests and benchmarks make: texts or numbers.
struct RosterSheetContent {
    QString name;
    QList<QVariantList> rows;
};

// The client of the helper program. One instance serves the program's run (shared()).
class RosterWorkbook {
  public:
    RosterWorkbook();
    ~RosterWorkbook();
    RosterWorkbook(const RosterWorkbook&) = delete;
    RosterWorkbook& operator=(const RosterWorkbook&) = delete;

    // The program-wide client; its helper ends with the program.
    static RosterWorkbook& shared();

    // The helper program: the path set here, else "veltrino-roster" beside the executable
    // (the program folder).
    static void setHelperPath(const QString& path);
    static QString helperPath();

    // Starts the helper and its spreadsheet engine now (done by every operation on first use).
    // With keepEventsFlowing the wait for the engine runs the event loop, so that the windows
    // keep painting; the caller makes sure that the operator cannot act meanwhile.
    RosterResult start(bool keepEventsFlowing = false);
    // Starts the helper without waiting for its engine, so that the engine's start (a second or
    // more) overlaps with other work; the next operation waits for it as far as needed.
    void startInBackground();
    // Ends the helper and its office, and waits for them.
    void shutDown();
    bool isRunning() const;
    // True while the helper runs and its engine has not yet said that it is ready.
    bool isStarting() const { return isRunning() && m_awaitingHello; }
    // The process id of the helper, 0 when none runs.
    qint64 helperPid() const;
    // The process id of the helper's office, 0 when none runs.
    qint64 officePid() const { return m_officePid; }
    // Milliseconds the office took to start at the helper's last start.
    qint64 officeStartMilliseconds() const { return m_officeStartMs; }

    // Every row of Sheet1 below the header, in sheet order (blanked rows included).
    RosterResult readRows(const QString& path, QList<RosterSheetRow>* rows);
    // Blanks "姓名", "编号" and "班级" of the first row that holds exactly these three texts and
    // stores the workbook in place in its own format. sheetRow gets the row blanked, -1 when
    // no row matched (then the file is untouched).
    RosterResult blankRow(const QString& path, const QString& name, const QString& number,
                          const QString& className, int* sheetRow);
    // A new workbook stored as .xls (MS Excel 97) at path: its first sheet is named "Sheet1",
    // or the sheets given are written. An existing file is replaced only when replace is true.
    RosterResult createWorkbook(const QString& path, bool replace,
                                const QList<RosterSheetContent>& sheets = {});
    // Keeps the workbook loaded for writing in the helper's office, as a spreadsheet program
    // of the operator would hold it (tests).
    RosterResult holdWorkbook(const QString& path);

  private:
    RosterResult request(const QJsonObject& message, const QString& path, QJsonObject* reply);
    RosterResult readReply(int timeoutMs, QJsonObject* reply, bool keepEventsFlowing = false);
    // Waits until the helper has written something or ended, a second at most.
    void waitForOutput(const QDeadlineTimer& deadline, bool keepEventsFlowing);
    void discardProcess();
    bool launchHelper();

    std::unique_ptr<QProcess> m_process;
    qint64 m_officePid = 0;
    qint64 m_officeStartMs = 0;
    bool m_awaitingHello = false; // the helper's greeting has not been read yet
};

// The four roster reads of the roster capture window. Rows with an empty "姓名" are never
// listed (blanked rows among them); a name of blanks is a name.
enum class RosterQuery {
    ByClassOrder, // at window creation: every named row ordered by class
    NamedRows,    // "重加载excel", "全部显示": every named row in sheet order
    RowsOfClass,  // "按班级显示": the named rows whose "班级" equals the class exactly
};

// The order of the window's first list: ascending by class as a Chinese Windows spreadsheet
// driver sorts text: rows without a class first, then the class texts compared by their GBK
// (GB18030) bytes, with ASCII letters compared without regard to case (GBK puts the common
// Chinese characters in pinyin order); rows of one class keep their sheet order.
bool rosterClassLess(const QString& a, const QString& b);

QList<RosterRow> rosterRowsByClassOrder(const QList<RosterSheetRow>& rows);
QList<RosterRow> rosterNamedRows(const QList<RosterSheetRow>& rows);
// A row without a class is in no class's list, also not in the list of the empty class.
QList<RosterRow> rosterRowsOfClass(const QList<RosterSheetRow>& rows, const QString& className);

// Reads the roster workbook at rosterWorkbookPath() and gives the rows of the query.
// className is the class filter's text for RowsOfClass. A new, empty workbook gives no rows.
RosterResult readRoster(RosterQuery query, const QString& className, QList<RosterRow>* rows);

// Blanks the roster row of a saved student: the first row whose class, name and number equal
// the three texts gets the empty text in those three cells, and the workbook is stored.
// blanked tells whether a row matched (a name edited after choosing the row matches none;
// that is no failure).
RosterResult blankRosterRow(const QString& className, const QString& name, const QString& number,
                            bool* blanked = nullptr);

// Stores a new, empty workbook (first sheet "Sheet1", MS Excel 97) at rosterWorkbookPath().
// An existing roster is replaced only when replace is true (ask the operator first).
RosterResult createRosterWorkbook(bool replace);

// The reason of a failure as the operator reads it: a plain Chinese sentence with the path.
// detail is put in for the failures whose detail is meant for the operator (the lock's owner,
// the missing columns, what went wrong between the program and its helper); the engine's own
// words never are.
QString rosterFailureReason(RosterFailure failure, const QString& path, const QString& detail);

} // namespace app::store
