/*
 * Finds the database file, opens it with a check that it holds the program's own tables, builds
 * the named queries with bound values, and reports store failures in a warning box.
 * openStudentDatabase opens the connection first and then probes the settings table. A failure in
 * either step closes the connection, shows one warning and gives false.
 */
#include "app/store/student_database.h"

#include "app/program_state.h"
#include "platform/prompts.h"

namespace app::store {

QString databaseFilePath() {
    return programState().programFolder + QLatin1Char('/') + kDatabaseFileName;
}

bool openStudentDatabase(platform::Database& database, DatabaseUse use) {
    if (database.open(databaseFilePath())) {
        // SQLite takes an empty file, or any other SQLite file, for a database; the program's
        // own file always holds the settings table, which the program never makes or drops.
        platform::Recordset probe;
        probe.bind(database);
        // Success of this query is the test that the file is the program's database.
        if (probe.openQuery(settingsQuery())) {
            // A read-only database still opens; only a window that writes is warned.
            if (use == DatabaseUse::ReadAndWrite && !database.readOnlyReason().isEmpty())
                showStoreFailure(QStringLiteral("数据库“%1”只能读取，不能写入：学生数据可以查看，"
                                                "但新的照片和修改都不能保存。")
                                     .arg(databaseFilePath()),
                                 database.readOnlyReason());
            return true;
        }
        const QString reason = QStringLiteral("这不是学生数据库（%1）").arg(probe.lastError());
        database.close();
        // The reason is stored on the database, so the common message below reports it through
        // lastError().
        database.setError(reason);
    }
    // Reached both when the file cannot be opened and when the probe fails.
    showStoreFailure(
        QStringLiteral("无法打开数据库“%1”，学生数据不能读取或保存。").arg(databaseFilePath()),
        database.lastError());
    return false;
}

platform::SqlQuery allStudentsQuery() {
    return {kStudentTable, {}, {}, {}};
}

platform::SqlQuery studentsOfClassQuery(const QString& className) {
    return {kStudentTable, QStringLiteral("\"班级\" = ?"), {className}, {}};
}

platform::SqlQuery studentByIdQuery(qint64 id) {
    return {kStudentTable, QStringLiteral("\"id\" = ?"), {id}, {}};
}

platform::SqlQuery studentsByNumberOrNameQuery(const QString& text) {
    // The same text is bound twice, once for each placeholder.
    return {kStudentTable, QStringLiteral("\"编号\" = ? OR \"姓名\" = ?"), {text, text}, {}};
}

platform::SqlQuery settingsQuery() {
    return {kSettingsTable, {}, {}, {}};
}

QString dropStudentTable() {
    return QStringLiteral("DROP TABLE \"学生\"");
}

QString createStudentTable() {
    return QStringLiteral("CREATE TABLE \"学生\" (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "\"姓名\" TEXT, \"编号\" TEXT, \"班级\" TEXT, \"照片\" BLOB)");
}

QString storeFailureMessage(const QString& what, const QString& reason) {
    // With an empty reason only the "what" text is shown; otherwise a blank line and "原因："
    // followed by the reason are appended.
    if (reason.isEmpty())
        return what;
    return what + QStringLiteral("\n\n原因：") + reason;
}

void showStoreFailure(const QString& what, const QString& reason) {
    platform::prompts().showMessage(storeFailureMessage(what, reason),
                                    platform::ButtonsOk | platform::IconWarning);
}

} // namespace app::store
