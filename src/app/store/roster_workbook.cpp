/*
 * Reads and writes the roster workbook through a helper process that exchanges one JSON object per
 * line over its standard input and output. RosterWorkbook owns that process: launchHelper starts
 * it, start reads its greeting, request sends one message and reads one reply, restarting a helper
 * that died once for repeatable messages, and shutDown closes its input so that it quits. The
 * single shared instance serves readRoster, blankRosterRow and createRosterWorkbook, and
 * rosterFailureReason turns each failure into the sentence the operator reads.
 */
#include "app/store/roster_workbook.h"

#include "platform/windows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTimer>

#include <algorithm>

namespace app::store {

namespace {

const QString kHelperName = QStringLiteral("veltrino-roster");
// A cold office on a busy machine (or under the sanitizers) may take a while; a request that
// takes longer than this is taken as a hung engine.
constexpr int kStartTimeoutMs = 120000;
constexpr int kRequestTimeoutMs = 120000;
// Bounds each wait for the helper to end, both after its input is closed and after it is killed.
constexpr int kQuitTimeoutMs = 10000;

// A function-local static, so the path set by setHelperPath exists before any caller needs it;
// empty means the helper beside the program.
QString& helperPathSetting() {
    static QString path;
    return path;
}

// Pairs a failure with its operator sentence, so callers never build the reason text themselves.
RosterResult result(RosterFailure failure, const QString& path, const QString& detail = {}) {
    return {failure, rosterFailureReason(failure, path, detail)};
}

// The failure that the helper answered. Its detail reaches the operator only where it is
// meant for the operator; the engine's own words (English, with file URLs and source lines)
// go to the log.
RosterResult answeredFailure(const QJsonObject& reply, const QString& path) {
    const RosterFailure failure = roster::failureFromName(reply.value("failure").toString());
    const QString detail = reply.value("detail").toString();
    // Only Locked and ColumnsMissing carry a detail meant for the operator; for every other
    // failure the detail goes to the log and is left out of the sentence.
    const bool forOperator =
        failure == RosterFailure::Locked || failure == RosterFailure::ColumnsMissing;
    if (!forOperator && !detail.isEmpty())
        qWarning().noquote() << "veltrino-roster:" << roster::failureName(failure) << path
                             << detail;
    return result(failure, path, forOperator ? detail : QString());
}

// Turns rows of cells into a JSON array of arrays: Double, Int and LongLong cells become JSON
// numbers, and any other cell is sent as its toString() text.
QJsonArray cellsOf(const QList<QVariantList>& rows) {
    QJsonArray out;
    for (const QVariantList& row : rows) {
        QJsonArray cells;
        for (const QVariant& cell : row) {
            const bool number = cell.typeId() == QMetaType::Double ||
                                cell.typeId() == QMetaType::Int ||
                                cell.typeId() == QMetaType::LongLong;
            cells.append(number ? QJsonValue(cell.toDouble()) : QJsonValue(cell.toString()));
        }
        out.append(cells);
    }
    return out;
}

// The sort key of a class text: its GBK bytes, ASCII letters in lower case.
QByteArray classKey(const QString& className) {
    // GB18030 encodes every GBK character with the same bytes as GBK, so comparing these bytes
    // sorts class names in GBK order.
    QStringEncoder encoder("GB18030");
    QByteArray bytes = encoder.encode(className);
    // Example: "Class2" gives the same bytes as "class2", so it sorts next to "class1".
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return bytes;
}

// A sheet row counts as listed only when its name cell is not empty; its number and class may be
// empty.
bool isListed(const RosterSheetRow& row) {
    return !row.fields.name.isEmpty();
}

} // namespace

QString rosterWorkbookPath() {
    return programState().programFolder + QLatin1Char('/') + kRosterFileName;
}

bool rosterWorkbookExists() {
    return QFileInfo::exists(rosterWorkbookPath());
}

QString rosterFailureReason(RosterFailure failure, const QString& path, const QString& detail) {
    // aside is used by Locked, BadRequest and Failed; ColumnsMissing instead puts the bare detail
    // where the missing column names go.
    const QString aside = detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail);
    switch (failure) {
    case RosterFailure::None:
        return {};
    case RosterFailure::EngineMissing:
        return QStringLiteral("电子表格程序 LibreOffice 没有安装或无法启动，不能读写学生名单。"
                              "请安装 LibreOffice Calc 后再试。");
    case RosterFailure::FileMissing:
        return QStringLiteral("学生名单文件不存在：%1").arg(path);
    case RosterFailure::Locked:
        return QStringLiteral("学生名单正被另一个程序打开%2，不能写入。请先在那个程序里关闭它：%1")
            .arg(path, aside);
    case RosterFailure::ReadOnly:
        return QStringLiteral("学生名单文件是只读的，不能写入。请先去掉它的只读属性：%1").arg(path);
    case RosterFailure::Unreadable:
        return QStringLiteral("学生名单文件无法读取（它不是普通文件，或没有读取的权限）：%1")
            .arg(path);
    case RosterFailure::NotSpreadsheet:
        return QStringLiteral("文件不是电子表格，无法读取学生名单：%1").arg(path);
    case RosterFailure::NoSheet:
        return QStringLiteral("学生名单里没有名为“%2”的工作表：%1").arg(path, kRosterSheetName);
    case RosterFailure::ColumnsMissing:
        return QStringLiteral("学生名单“%2”的第一行缺少列名：%3。第一行须写明“姓名”、“编号”、"
                              "“班级”三列：%1")
            .arg(path, kRosterSheetName, detail);
    case RosterFailure::Exists:
        return QStringLiteral("学生名单已经存在：%1").arg(path);
    case RosterFailure::BadRequest:
    case RosterFailure::Failed:
        return QStringLiteral("学生名单读写失败%2：%1").arg(path, aside);
    }
    // Reached only for a value outside the listed enumerators, since every case returns.
    return {};
}

// ---- the helper client ----

RosterWorkbook::RosterWorkbook() = default;

// Ends a running helper when an instance is destroyed; the shared instance is never destroyed and
// relies on its exit routine instead.
RosterWorkbook::~RosterWorkbook() {
    shutDown();
}

RosterWorkbook& RosterWorkbook::shared() {
    // Never destroyed: the helper ends at the exit routine, or with the process.
    static RosterWorkbook* workbook = [] {
        auto* w = new RosterWorkbook;
        platform::registerExitRoutine([w] { w->shutDown(); });
        return w;
    }();
    return *workbook;
}

void RosterWorkbook::setHelperPath(const QString& path) {
    helperPathSetting() = path;
}

// The path set by setHelperPath comes first; otherwise the helper is looked for beside the
// executable, or in the program folder when the application directory is empty.
QString RosterWorkbook::helperPath() {
    if (!helperPathSetting().isEmpty())
        return helperPathSetting();
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = platform::getProgramFolder();
    return folder + QLatin1Char('/') + kHelperName;
}

bool RosterWorkbook::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

qint64 RosterWorkbook::helperPid() const {
    return isRunning() ? m_process->processId() : 0;
}

// Kills the helper without closing its input first and forgets the greeting state, so the next
// launchHelper starts a fresh helper that has to greet again.
void RosterWorkbook::discardProcess() {
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(kQuitTimeoutMs);
        m_process.reset();
    }
    m_officePid = 0;
    m_awaitingHello = false;
}

bool RosterWorkbook::launchHelper() {
    // Notices a helper that ended since the last request.
    if (m_process && m_process->state() == QProcess::Running)
        m_process->waitForFinished(0);
    if (isRunning())
        return true;
    discardProcess();
    const QString program = helperPath();
    // A missing or non-executable helper makes start report EngineMissing, the same as an engine
    // that cannot load.
    if (!QFileInfo(program).isExecutable())
        return false;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(
        {QStringLiteral("--parent-pid"), QString::number(QCoreApplication::applicationPid())});
    // The helper's standard error goes straight to this program's, so standard output carries
    // nothing but replies.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QIODevice::ReadWrite);
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        discardProcess();
        return false;
    }
    // A newly started helper sends a greeting first, and start reads it before any request is
    // written.
    m_awaitingHello = true;
    return true;
}

// Starts the process without reading its greeting; the first start, directly or through a request,
// reads it later.
void RosterWorkbook::startInBackground() {
    launchHelper();
}

// Succeeds at once when the helper runs and has already greeted. A helper that ends or stays
// silent before greeting is reported as EngineMissing, and keepEventsFlowing lets windows keep
// handling events while the greeting is awaited.
RosterResult RosterWorkbook::start(bool keepEventsFlowing) {
    if (!launchHelper())
        return result(RosterFailure::EngineMissing, {});
    if (!m_awaitingHello)
        return {};
    // Cleared before the read, so a failed greeting is never read twice; discardProcess clears it
    // as well.
    m_awaitingHello = false;
    QJsonObject hello;
    RosterResult r = readReply(kStartTimeoutMs, &hello, keepEventsFlowing);
    if (!r.ok()) {
        discardProcess();
        // A helper that ends before it greets could not load the engine's libraries.
        return result(RosterFailure::EngineMissing, {});
    }
    if (!hello.value("ok").toBool()) {
        discardProcess();
        return answeredFailure(hello, {});
    }
    // The office process id and start time from the greeting are kept; a later reply that carries
    // officePid replaces the id.
    m_officePid = hello.value("officePid").toInteger();
    m_officeStartMs = hello.value("startMs").toInteger();
    return {};
}

void RosterWorkbook::shutDown() {
    if (!m_process)
        return;
    if (isRunning()) {
        // The helper ends its office and exits when its input closes.
        m_process->closeWriteChannel();
        // kill comes only when the helper has not ended within kQuitTimeoutMs; the wait after it
        // lets the killed process finish.
        if (!m_process->waitForFinished(kQuitTimeoutMs))
            m_process->kill();
        m_process->waitForFinished(kQuitTimeoutMs);
    }
    m_process.reset();
    m_officePid = 0;
    m_awaitingHello = false;
}

void RosterWorkbook::waitForOutput(const QDeadlineTimer& deadline, bool keepEventsFlowing) {
    // Each wait lasts at most one second, so readReply checks the process state and the deadline
    // again at least once a second; 2500 ms left gives a 1000 ms slice, 300 ms left gives 300.
    const int slice = int(std::clamp<qint64>(deadline.remainingTime(), 0, 1000));
    if (!keepEventsFlowing) {
        m_process->waitForReadyRead(slice);
        return;
    }
    // A local event loop ends on new output, on a state change or at the end of the slice, and
    // window events are handled while it runs.
    QEventLoop loop;
    QObject::connect(m_process.get(), &QIODevice::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::stateChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec();
}

// On failure the reason holds only what went wrong, for the caller's sentence.
RosterResult RosterWorkbook::readReply(int timeoutMs, QJsonObject* reply, bool keepEventsFlowing) {
    QDeadlineTimer deadline(timeoutMs);
    // Only a whole line counts, because each reply is one JSON line.
    while (!m_process->canReadLine()) {
        // A helper that ended with nothing left to read can never answer; output that a dead
        // helper left behind is still read.
        if (m_process->state() != QProcess::Running && m_process->bytesAvailable() == 0)
            return {RosterFailure::Failed, QStringLiteral("表格助手程序意外结束")};
        if (deadline.hasExpired())
            return {RosterFailure::Failed, QStringLiteral("表格程序没有响应")};
        waitForOutput(deadline, keepEventsFlowing);
        // Checked again after the wait, so an exit during it is reported without waiting out the
        // whole deadline.
        if (m_process->state() != QProcess::Running && !m_process->canReadLine() &&
            m_process->bytesAvailable() == 0)
            return {RosterFailure::Failed, QStringLiteral("表格助手程序意外结束")};
    }
    const QByteArray line = m_process->readLine();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // A line that fails to parse and a line holding an array are refused alike.
    if (!document.isObject())
        return {RosterFailure::Failed, QStringLiteral("表格助手程序的回答无法理解")};
    *reply = document.object();
    return {};
}

// Sends one message and reads one reply, turning transport failures into operator sentences. For a
// repeatable message, a helper that died during the first attempt is started anew and asked again;
// a helper that is alive but silent is discarded and not asked again.
RosterResult RosterWorkbook::request(const QJsonObject& message, const QString& path,
                                     QJsonObject* reply) {
    // A helper that died under a request is started anew and asked once more, except for a
    // blanking: it may have stored before it died, and a second try would blank a twin row.
    const bool repeatable = message.value("op").toString() != QLatin1String(roster::kBlankRequest);
    if (!repeatable) {
        // Make sure first that the helper still answers (it may have been killed while idle).
        QJsonObject pong;
        // The ping is itself repeatable, so a helper killed while idle is restarted here, and the
        // blanking is then sent only once.
        if (RosterResult r = request({{"op", roster::kPingRequest}}, path, &pong); !r.ok())
            return r;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (RosterResult r = start(); !r.ok())
            return r;
        // The compact form keeps the whole message on one line, since each message is read as one
        // line.
        const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
        m_process->write(line);
        m_process->waitForBytesWritten(kRequestTimeoutMs);
        RosterResult r = readReply(kRequestTimeoutMs, reply);
        if (r.ok() && reply->contains("officePid"))
            m_officePid = reply->value("officePid").toInteger();
        if (!r.ok()) {
            // Read before discardProcess, which kills the process in either case.
            const bool died = !isRunning();
            discardProcess();
            if (died && attempt == 0 && repeatable)
                continue;
            // The reason from readReply becomes the detail inside the operator sentence for that
            // failure.
            return {r.failure, rosterFailureReason(r.failure, path, r.reason)};
        }
        if (!reply->value("ok").toBool()) {
            const RosterResult failed = answeredFailure(*reply, path);
            // A helper that reports a missing engine is discarded, so the next request starts a
            // new one.
            if (failed.failure == RosterFailure::EngineMissing)
                discardProcess();
            return failed;
        }
        return {};
    }
    return result(RosterFailure::Failed, path);
}

// Each row arrives as [sheet row, name, number, class]; a missing cell becomes 0 or empty text.
RosterResult RosterWorkbook::readRows(const QString& path, QList<RosterSheetRow>* rows) {
    rows->clear();
    QJsonObject reply;
    RosterResult r = request({{"op", roster::kReadRequest}, {"path", path}}, path, &reply);
    if (!r.ok())
        return r;
    const QJsonArray list = reply.value("rows").toArray();
    rows->reserve(list.size());
    for (const QJsonValue& value : list) {
        const QJsonArray cells = value.toArray();
        RosterSheetRow row;
        row.sheetRow = cells.at(0).toInt();
        row.fields.name = cells.at(1).toString();
        row.fields.number = cells.at(2).toString();
        row.fields.className = cells.at(3).toString();
        rows->append(row);
    }
    return {};
}

RosterResult RosterWorkbook::blankRow(const QString& path, const QString& name,
                                      const QString& number, const QString& className,
                                      int* sheetRow) {
    *sheetRow = -1;
    QJsonObject reply;
    RosterResult r = request({{"op", roster::kBlankRequest},
                              {"path", path},
                              {"name", name},
                              {"number", number},
                              {"className", className}},
                             path, &reply);
    if (r.ok())
        *sheetRow = reply.value("row").toInt(-1);
    return r;
}

RosterResult RosterWorkbook::createWorkbook(const QString& path, bool replace,
                                            const QList<RosterSheetContent>& sheets) {
    QJsonArray sheetList;
    for (const RosterSheetContent& sheet : sheets)
        sheetList.append(QJsonObject{{"name", sheet.name}, {"rows", cellsOf(sheet.rows)}});
    QJsonObject reply;
    return request({{"op", roster::kCreateRequest},
                    {"path", path},
                    {"replace", replace},
                    {"sheets", sheetList}},
                   path, &reply);
}

RosterResult RosterWorkbook::holdWorkbook(const QString& path) {
    QJsonObject reply;
    return request({{"op", roster::kHoldRequest}, {"path", path}}, path, &reply);
}

// ---- the roster reads ----

bool rosterClassLess(const QString& a, const QString& b) {
    // Compares the same GBK-byte keys that rosterRowsByClassOrder sorts by, so both give one
    // order.
    return classKey(a) < classKey(b);
}

QList<RosterRow> rosterRowsByClassOrder(const QList<RosterSheetRow>& rows) {
    // Each key is computed once per row instead of in every comparison.
    QList<std::pair<QByteArray, RosterRow>> keyed;
    for (const RosterSheetRow& row : rows)
        if (isListed(row))
            keyed.append({classKey(row.fields.className), row.fields});
    // stable_sort keeps the sheet order within a class: rows A (2班), B (1班), C (2班) come out as B,
    // A, C.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QList<RosterRow> out;
    out.reserve(keyed.size());
    for (const auto& entry : keyed)
        out.append(entry.second);
    return out;
}

QList<RosterRow> rosterNamedRows(const QList<RosterSheetRow>& rows) {
    QList<RosterRow> out;
    for (const RosterSheetRow& row : rows)
        if (isListed(row))
            out.append(row.fields);
    return out;
}

QList<RosterRow> rosterRowsOfClass(const QList<RosterSheetRow>& rows, const QString& className) {
    QList<RosterRow> out;
    // An empty class name matches nothing, not even rows whose class cell is empty.
    if (className.isEmpty())
        return out;
    for (const RosterSheetRow& row : rows)
        if (isListed(row) && row.fields.className == className)
            out.append(row.fields);
    return out;
}

// Each call reads the whole sheet through the shared helper and then filters it; className is used
// only by RowsOfClass, and rows stays empty on failure.
RosterResult readRoster(RosterQuery query, const QString& className, QList<RosterRow>* rows) {
    rows->clear();
    QList<RosterSheetRow> sheetRows;
    RosterResult r = RosterWorkbook::shared().readRows(rosterWorkbookPath(), &sheetRows);
    if (!r.ok())
        return r;
    switch (query) {
    case RosterQuery::ByClassOrder:
        *rows = rosterRowsByClassOrder(sheetRows);
        break;
    case RosterQuery::NamedRows:
        *rows = rosterNamedRows(sheetRows);
        break;
    case RosterQuery::RowsOfClass:
        *rows = rosterRowsOfClass(sheetRows, className);
        break;
    }
    return {};
}

RosterResult blankRosterRow(const QString& className, const QString& name, const QString& number,
                            bool* blanked) {
    int sheetRow = -1;
    RosterResult r =
        RosterWorkbook::shared().blankRow(rosterWorkbookPath(), name, number, className, &sheetRow);
    // blanked may be null; when given, it is true only when the request succeeded and the reply
    // named a row.
    if (blanked)
        *blanked = r.ok() && sheetRow >= 0;
    return r;
}

RosterResult createRosterWorkbook(bool replace) {
    return RosterWorkbook::shared().createWorkbook(rosterWorkbookPath(), replace);
}

} // namespace app::store
