#include "platform/database.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace platform {

namespace {

constexpr int kPageSize = 256;
// How long a step waits for another program that holds the database.
constexpr int kBusyTimeoutMilliseconds = 5000;
constexpr int kBusy = 5;   // SQLITE_BUSY
constexpr int kLocked = 6; // SQLITE_LOCKED
constexpr int kCacheKibibytes = 16 * 1024;
// A page of rows is read by one range scan when its keys span at most this many times as many
// keys as it has rows; otherwise by its list of keys.
constexpr qint64 kStretchFactor = 4;

QAtomicInt connectionCounter;

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString driverTextOf(const QSqlError& error) {
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// The reason of a failed step, for the operator; the driver's own words go to standard error,
// where whoever looks further finds them.
QString errorText(const QSqlError& error) {
    const QString driverText = driverTextOf(error);
    if (!driverText.isEmpty())
        qWarning().noquote() << QStringLiteral("数据库：") + driverText +
                                    (error.nativeErrorCode().isEmpty()
                                         ? QString()
                                         : QStringLiteral("（%1）").arg(error.nativeErrorCode()));
    return databaseErrorText(error);
}

bool isLargeType(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    return t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("OLEOBJECT")) ||
           t.isEmpty();
}

} // namespace

QString databaseErrorText(const QSqlError& error) {
    const QString driverText = driverTextOf(error);
    const QString unknown = QStringLiteral("数据库操作失败");
    static const QRegularExpression missingTable(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression missingColumn(QStringLiteral("^no such column: (.+)$"));
    if (const QRegularExpressionMatch m = missingTable.match(driverText); m.hasMatch())
        return QStringLiteral("数据库里没有数据表“%1”").arg(m.captured(1));
    if (const QRegularExpressionMatch m = missingColumn.match(driverText); m.hasMatch())
        return QStringLiteral("数据表里没有字段“%1”").arg(m.captured(1));
    // Where the driver gives no result code (a failed commit, say), SQLite's own text for it
    // tells which it was.
    static const QHash<QString, int> codesOfTexts = {
        {QStringLiteral("database is locked"), 5},
        {QStringLiteral("database table is locked"), 6},
        {QStringLiteral("attempt to write a readonly database"), 8},
        {QStringLiteral("disk I/O error"), 10},
        {QStringLiteral("database disk image is malformed"), 11},
        {QStringLiteral("database or disk is full"), 13},
        {QStringLiteral("unable to open database file"), 14},
        {QStringLiteral("file is not a database"), 26},
    };
    bool isNumber = false;
    int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber)
        code = codesOfTexts.value(driverText, -1);
    if (code < 0)
        return unknown;
    // SQLite's result codes that an operator can act on: an extended code where it says more,
    // else its primary code (the lowest byte).
    static const QHash<int, QString> reasons = {
        {5, QStringLiteral("数据库文件正被其他程序使用")},   // SQLITE_BUSY
        {6, QStringLiteral("数据库文件正被其他程序使用")},   // SQLITE_LOCKED
        {8, QStringLiteral("数据库文件是只读的，不能写入")}, // SQLITE_READONLY
        // SQLITE_READONLY_DIRECTORY: no journal can be made beside the file.
        {1544, QStringLiteral("数据库文件所在的文件夹是只读的，不能写入")},
        {10, QStringLiteral("读写数据库文件时出错")},   // SQLITE_IOERR
        {11, QStringLiteral("数据库文件已损坏")},       // SQLITE_CORRUPT
        {13, QStringLiteral("磁盘已满")},               // SQLITE_FULL
        {14, QStringLiteral("无法打开数据库文件")},     // SQLITE_CANTOPEN
        {19, QStringLiteral("数据不符合数据表的约束")}, // SQLITE_CONSTRAINT
        {26, QStringLiteral("文件不是数据库")},         // SQLITE_NOTADB
    };
    if (const auto extended = reasons.constFind(code); extended != reasons.constEnd())
        return *extended;
    return reasons.value(code & 0xff, unknown);
}

// ---- Database ----

Database::Database()
    : m_connectionName(QStringLiteral("veltrino-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
}

Database::~Database() {
    close();
}

bool Database::open(const QString& path) {
    close();
    m_path = path;
    m_readOnlyReason.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_lastError = QStringLiteral("找不到数据库文件 %1").arg(path);
        return false;
    }
    if (!info.isFile()) {
        m_lastError = QStringLiteral("%1 不是数据库文件").arg(path);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMilliseconds));
        if (!db.open()) {
            m_lastError = errorText(db.lastError());
        } else {
            // Opening is lazy in SQLite: only a first read tells a database from another file.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                m_lastError = QStringLiteral("%1 不是可用的数据库文件：%2")
                                  .arg(path, errorText(probe.lastError()));
            } else {
                // Room for the rows of a whole listing (the pages of every row's short fields):
                // the key scan and the field reads that follow then share what is read once.
                // The cache grows only as pages are read.
                probe.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKibibytes));
                probe.finish();
                m_open = true;
                m_lastError.clear();
                m_readOnlyReason = findReadOnlyReason();
            }
        }
        if (!m_open)
            db.close();
    }
    if (!m_open)
        QSqlDatabase::removeDatabase(m_connectionName);
    return m_open;
}

QString Database::findReadOnlyReason() {
    // SQLite opens a file that may not be written read-only without a word, and a folder that
    // takes no journal beside the file shows only at the first change: the probe makes a
    // change (the header's user version, set to what it is) and takes it back. It waits for
    // no other program: a database held by another one may well be writable, and its saves
    // say so if it is not.
    QSqlQuery probe(connection());
    if (!probe.exec(QStringLiteral("PRAGMA user_version")) || !probe.next())
        return {};
    const qint64 version = probe.value(0).toLongLong();
    probe.finish();
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    QString reason;
    if (probe.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (!probe.exec(QStringLiteral("PRAGMA user_version = %1").arg(version))) {
            const QSqlError error = probe.lastError();
            const int code = error.nativeErrorCode().toInt() & 0xff;
            if (code != kBusy && code != kLocked)
                reason = errorText(error);
        }
        probe.exec(QStringLiteral("ROLLBACK"));
    }
    probe.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMilliseconds));
    return reason;
}

void Database::close() {
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

bool Database::isOpen() const {
    return m_open;
}

QSqlDatabase Database::connection() const {
    return m_open ? QSqlDatabase::database(m_connectionName, false) : QSqlDatabase();
}

bool Database::execute(const QString& statement, const QVariantList& values) {
    if (!m_open) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("数据库没有打开");
        return false;
    }
    QSqlQuery query(connection());
    if (!query.prepare(statement)) {
        m_lastError = errorText(query.lastError());
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = errorText(query.lastError());
        return false;
    }
    return true;
}

bool Database::transaction() {
    return runOnConnection(&QSqlDatabase::transaction);
}

bool Database::commit() {
    return runOnConnection(&QSqlDatabase::commit);
}

bool Database::rollback() {
    return runOnConnection(&QSqlDatabase::rollback);
}

bool Database::runOnConnection(bool (QSqlDatabase::*step)()) {
    if (!m_open)
        return false;
    QSqlDatabase db = connection();
    if (!(db.*step)()) {
        m_lastError = errorText(db.lastError());
        return false;
    }
    return true;
}

// ---- Recordset ----

bool Recordset::fail(const QString& error) {
    m_lastError = error;
    return false;
}

bool Recordset::databaseReady() {
    if (!m_database || !m_database->isOpen()) {
        QString why = m_database ? m_database->lastError() : QString();
        return fail(why.isEmpty() ? QStringLiteral("数据库没有打开") : why);
    }
    return true;
}

bool Recordset::ready() {
    if (!databaseReady())
        return false;
    if (!m_open)
        return fail(QStringLiteral("记录集没有打开"));
    return true;
}

QString Recordset::quotedTable() const {
    return quoted(m_query.table);
}

bool Recordset::openQuery(const SqlQuery& query) {
    close();
    m_query = query;
    if (!databaseReady())
        return false;
    QSqlDatabase db = m_database->connection();

    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(query.table))))
        return fail(errorText(info.lastError()));
    QStringList columns;
    QStringList shortColumns;
    while (info.next()) {
        const QString name = info.value(1).toString();
        columns << name;
        if (!isLargeType(info.value(2).toString()))
            shortColumns << name;
    }
    if (columns.isEmpty())
        return fail(QStringLiteral("数据表“%1”不存在").arg(query.table));

    QString sql = QStringLiteral("SELECT rowid FROM %1").arg(quoted(query.table));
    if (!query.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.condition;
    sql += QStringLiteral(" ORDER BY ") +
           (query.orderBy.isEmpty() ? QStringLiteral("rowid") : query.orderBy);
    QSqlQuery keys(db);
    keys.setForwardOnly(true);
    if (!keys.prepare(sql))
        return fail(errorText(keys.lastError()));
    for (const QVariant& value : query.values)
        keys.addBindValue(value);
    if (!keys.exec())
        return fail(errorText(keys.lastError()));
    QList<qint64> rowKeys;
    while (keys.next())
        rowKeys << keys.value(0).toLongLong();

    m_keys = std::move(rowKeys);
    m_columns = columns;
    m_shortColumns = shortColumns;
    m_position = 0;
    m_open = true;
    m_lastError.clear();
    return true;
}

void Recordset::close() {
    m_open = false;
    m_keys.clear();
    m_position = -1;
    m_adding = false;
    m_deleted = false;
    m_pending.clear();
    m_page.clear();
    m_columns.clear();
    m_shortColumns.clear();
}

bool Recordset::hasCurrentRow() const {
    if (!m_open || m_deleted)
        return false;
    return m_adding || (m_position >= 0 && m_position < m_keys.size());
}

int Recordset::recordCount() const {
    return m_open ? static_cast<int>(m_keys.size()) : 0;
}

bool Recordset::isPastLastRecord() const {
    if (!m_open)
        return true;
    if (m_adding)
        return false;
    return m_position < 0 || m_position >= m_keys.size();
}

int Recordset::position() const {
    if (!m_open || m_adding || m_position < 0 || m_position >= m_keys.size())
        return -1;
    return m_position;
}

qint64 Recordset::currentKey() const {
    if (!hasCurrentRow() || m_adding)
        return 0;
    return m_keys[m_position];
}

bool Recordset::flush() {
    if (m_adding) {
        // A new row is stored when the recordset leaves it, as an explicit update would.
        return updateRecord();
    }
    if (m_pending.isEmpty())
        return true;
    return updateRecord();
}

bool Recordset::firstRecord() {
    if (!ready())
        return false;
    const bool stored = flush();
    m_adding = false;
    m_deleted = false;
    m_pending.clear();
    m_position = 0;
    return stored;
}

bool Recordset::nextRecord() {
    if (!ready())
        return false;
    const bool stored = flush();
    m_adding = false;
    m_pending.clear();
    if (m_deleted) {
        // The row that followed the deleted one now has its index.
        m_deleted = false;
    } else if (m_position < m_keys.size()) {
        ++m_position;
    }
    return stored;
}

bool Recordset::lastRecord() {
    if (!ready())
        return false;
    const bool stored = flush();
    m_adding = false;
    m_deleted = false;
    m_pending.clear();
    m_position = m_keys.isEmpty() ? 0 : static_cast<int>(m_keys.size()) - 1;
    return stored;
}

bool Recordset::loadPage(int index) {
    QSqlDatabase db = m_database->connection();
    const int end = std::min<int>(index + kPageSize, static_cast<int>(m_keys.size()));
    QStringList cols;
    for (const QString& c : m_shortColumns)
        cols << quoted(c);
    QString sql =
        QStringLiteral("SELECT rowid%1 FROM %2 WHERE ")
            .arg(cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(','), quotedTable());
    // The keys are integers this recordset fetched itself, so they go into the statement as
    // literals: binding hundreds of values one by one costs more than the reads themselves.
    // In key order a page's rows mostly lie in one short stretch of keys, which one range scan
    // reads at once; the query's condition is not applied again, so a row whose fields were
    // changed since the query opened is still found.
    const qint64 low = m_keys[index];
    const qint64 high = m_keys[end - 1];
    const bool stretch = low <= high && high - low < qint64(end - index) * kStretchFactor;
    QSet<qint64> wanted;
    if (stretch) {
        sql += QStringLiteral("rowid BETWEEN %1 AND %2").arg(low).arg(high);
        wanted.reserve(end - index);
        for (int i = index; i < end; ++i)
            wanted.insert(m_keys[i]);
    } else {
        QStringList keys;
        keys.reserve(end - index);
        for (int i = index; i < end; ++i)
            keys << QString::number(m_keys[i]);
        sql += QStringLiteral("rowid IN (%1)").arg(keys.join(','));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return fail(errorText(q.lastError()));
    m_page.clear();
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        if (stretch && !wanted.contains(key))
            continue;
        QVariantList values;
        values.reserve(m_shortColumns.size());
        for (int c = 0; c < m_shortColumns.size(); ++c)
            values << q.value(c + 1);
        m_page.insert(key, values);
    }
    return true;
}

bool Recordset::readField(const QString& field, QVariant& value) {
    value = QVariant();
    if (!ready())
        return false;
    if (!hasCurrentRow())
        return fail(QStringLiteral("没有当前记录"));
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0) {
            value = it.value();
            return true;
        }
    }
    if (m_adding)
        return true; // a new row's unwritten fields have no value yet
    const qint64 key = m_keys[m_position];
    if (field.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) {
        value = key;
        return true;
    }
    qsizetype shortIndex = -1;
    for (qsizetype i = 0; i < m_shortColumns.size(); ++i)
        if (m_shortColumns[i].compare(field, Qt::CaseInsensitive) == 0)
            shortIndex = i;
    if (shortIndex >= 0) {
        if (!m_page.contains(key) && !loadPage(m_position))
            return false;
        const auto it = m_page.constFind(key);
        if (it == m_page.cend())
            return fail(QStringLiteral("当前记录已不存在"));
        value = it->value(shortIndex);
        return true;
    }
    bool known = false;
    for (const QString& c : m_columns)
        known = known || c.compare(field, Qt::CaseInsensitive) == 0;
    if (!known)
        return fail(QStringLiteral("没有字段“%1”").arg(field));
    QSqlQuery q(m_database->connection());
    q.setForwardOnly(true);
    if (!q.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(field), quotedTable())))
        return fail(errorText(q.lastError()));
    q.addBindValue(key);
    if (!q.exec())
        return fail(errorText(q.lastError()));
    if (!q.next())
        return fail(QStringLiteral("当前记录已不存在"));
    value = q.value(0);
    return true;
}

bool Recordset::readTextField(const QString& field, QString& value) {
    QVariant v;
    const bool ok = readField(field, v);
    if (v.isNull())
        value.clear();
    else if (v.typeId() == QMetaType::QByteArray)
        value = QString::fromUtf8(v.toByteArray());
    else
        value = v.toString();
    return ok;
}

bool Recordset::readIntegerField(const QString& field, qint64& value) {
    QVariant v;
    const bool ok = readField(field, v);
    value = v.isNull() ? 0 : v.toLongLong();
    return ok;
}

bool Recordset::readBytesField(const QString& field, QByteArray& value) {
    QVariant v;
    const bool ok = readField(field, v);
    value = v.isNull() ? QByteArray() : v.toByteArray();
    return ok;
}

QString Recordset::textField(const QString& field) {
    QString value;
    readTextField(field, value);
    return value;
}

QByteArray Recordset::bytesField(const QString& field) {
    QByteArray value;
    readBytesField(field, value);
    return value;
}

bool Recordset::writeTextField(const QString& field, const QString& value) {
    if (!ready())
        return false;
    if (!hasCurrentRow())
        return fail(QStringLiteral("没有当前记录"));
    // A text is never NULL once written: the empty text is a value.
    m_pending.insert(field, value.isNull() ? QString(QLatin1String("")) : value);
    return true;
}

bool Recordset::writeBytesField(const QString& field, const QByteArray& value) {
    if (!ready())
        return false;
    if (!hasCurrentRow())
        return fail(QStringLiteral("没有当前记录"));
    m_pending.insert(field, value.isNull() ? QByteArray("") : value);
    return true;
}

bool Recordset::addRecord() {
    if (!ready())
        return false;
    const bool stored = flush();
    m_pending.clear();
    m_deleted = false;
    m_adding = true;
    return stored;
}

bool Recordset::updateRecord() {
    if (!ready())
        return false;
    if (!hasCurrentRow())
        return true; // past the last row there is nothing to store
    QSqlQuery q(m_database->connection());
    const QStringList fields = m_pending.keys();
    if (m_adding) {
        QStringList names, marks;
        for (const QString& f : fields) {
            names << quoted(f);
            marks << QStringLiteral("?");
        }
        const QString sql = fields.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quotedTable(), names.join(','), marks.join(','));
        if (!q.prepare(sql))
            return fail(errorText(q.lastError()));
        for (const QString& f : fields)
            q.addBindValue(m_pending.value(f));
        if (!q.exec())
            return fail(errorText(q.lastError()));
        const qint64 key = q.lastInsertId().toLongLong();
        m_keys.append(key);
        m_position = static_cast<int>(m_keys.size()) - 1;
        m_adding = false;
        m_pending.clear();
        return true;
    }
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (const QString& f : fields)
        sets << quoted(f) + QStringLiteral(" = ?");
    if (!q.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quotedTable(), sets.join(','))))
        return fail(errorText(q.lastError()));
    for (const QString& f : fields)
        q.addBindValue(m_pending.value(f));
    const qint64 key = m_keys[m_position];
    q.addBindValue(key);
    if (!q.exec())
        return fail(errorText(q.lastError()));
    if (q.numRowsAffected() == 0)
        return fail(QStringLiteral("当前记录已不存在"));
    m_page.remove(key);
    m_pending.clear();
    return true;
}

void Recordset::cancelUpdate() {
    m_adding = false;
    m_pending.clear();
}

bool Recordset::deleteRecord() {
    if (!ready())
        return false;
    if (!hasCurrentRow())
        return fail(QStringLiteral("没有当前记录"));
    if (m_adding) {
        m_adding = false;
        m_pending.clear();
        m_deleted = true;
        return true;
    }
    const qint64 key = m_keys[m_position];
    QSqlQuery q(m_database->connection());
    if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedTable())))
        return fail(errorText(q.lastError()));
    q.addBindValue(key);
    if (!q.exec())
        return fail(errorText(q.lastError()));
    m_keys.removeAt(m_position);
    m_page.remove(key);
    m_pending.clear();
    m_deleted = true;
    return true;
}

} // namespace platform
