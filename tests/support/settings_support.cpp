/*
 * Reads and changes a test program folder's student database directly, and holds a separate
 * connection open in a transaction to act as another program using the file. Each free function
 * opens its own short-lived connection through withStudentDatabase, so nothing stays open between
 * calls. DatabaseReader instead keeps one uniquely named connection alive for its whole lifetime
 * and ends its transaction in the destructor.
 */
#include "settings_support.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace testing {

namespace {

// Any failed statement stops the whole test program with the driver's error text, so no helper
// returns a half-read result.
void exec(QSqlQuery& q) {
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

} // namespace

QVariant settingsField(const ProgramFolder& folder, const QString& field) {
    return withStudentDatabase(folder, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT \"%1\" FROM \"设置\" ORDER BY rowid LIMIT 1").arg(field));
        exec(q);
        // No row and a NULL field both give an invalid QVariant, so a caller cannot tell them
        // apart.
        if (!q.next() || q.value(0).isNull())
            return QVariant();
        return q.value(0);
    });
}

void setSettingsField(const ProgramFolder& folder, const QString& field, const QVariant& value) {
    withStudentDatabase(folder, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE \"设置\" SET \"%1\" = ?").arg(field));
        q.addBindValue(value.isValid() ? value : QVariant(QMetaType(QMetaType::QString)));
        exec(q);
        return 0;
    });
}

QStringList studentColumns(const ProgramFolder& folder) {
    return withStudentDatabase(folder, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("PRAGMA table_info(\"学生\")"));
        exec(q);
        QStringList columns;
        // table_info yields one row per column with the name in its second field; a missing table
        // yields no rows, hence the empty list.
        while (q.next())
            columns << q.value(1).toString();
        return columns;
    });
}

QStringList studentNames(const ProgramFolder& folder) {
    return withStudentDatabase(folder, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT \"姓名\" FROM \"学生\" ORDER BY rowid"));
        exec(q);
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    });
}

DatabaseReader::DatabaseReader(const ProgramFolder& folder, Hold hold)
    : m_name(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(folder.file(QStringLiteral("学生信息.mdb")));
    // BEGIN EXCLUSIVE takes the lock at once, while transaction() starts a deferred transaction
    // that holds no lock until it first reads.
    const bool started =
        db.open() && (hold == Exclusive ? QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))
                                        : db.transaction());
    if (!started)
        qFatal("cannot start reading the test database");
    QSqlQuery q(db);
    // Reading sqlite_master inside the transaction is what takes the shared lock for a Reading
    // hold; without a read, that hold would block nobody.
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    exec(q);
    q.next();
}

DatabaseReader::~DatabaseReader() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // Rolling back ends the transaction and releases the lock, whichever hold was taken.
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace testing
