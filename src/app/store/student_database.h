#pragma once
// The student database "学生信息.mdb" in the program folder: its tables, fields and the named
// queries the windows run on it. User texts travel as bound values only.
#include "platform/database.h"

#include <QString>

namespace app::store {

inline const QString kDatabaseFileName = QStringLiteral("学生信息.mdb");
inline const QString kStudentTable = QStringLiteral("学生");
inline const QString kSettingsTable = QStringLiteral("设置");

inline const QString kIdField = QStringLiteral("id");
inline const QString kNameField = QStringLiteral("姓名");
inline const QString kNumberField = QStringLiteral("编号");
inline const QString kClassField = QStringLiteral("班级");
inline const QString kPhotoField = QStringLiteral("照片");

inline const QString kCardNameField = QStringLiteral("名称");
inline const QString kStartYearField = QStringLiteral("年1");
inline const QString kEndYearField = QStringLiteral("年2");
inline const QString kNumberPrefixField = QStringLiteral("编号前缀");
inline const QString kPasswordField = QStringLiteral("密码");

// programFolder + "/学生信息.mdb".
QString databaseFilePath();

// What a window does with the database.
enum class DatabaseUse { ReadAndWrite, ReadOnly };

// Opens the window's connection on the database file. When it cannot be opened the operator
// is told once, plainly, and false is returned; the window's recordsets then stay empty and
// its store operations report their failure. A database that can be read but takes no changes
// opens, and a window that writes tells the operator so once, before anything is entered.
bool openStudentDatabase(platform::Database& database, DatabaseUse use = DatabaseUse::ReadAndWrite);

// Every student.
platform::SqlQuery allStudentsQuery();
// The students whose class is className.
platform::SqlQuery studentsOfClassQuery(const QString& className);
// The student with that id.
platform::SqlQuery studentByIdQuery(qint64 id);
// The students whose number or name is text (a student without a number is found by name only).
platform::SqlQuery studentsByNumberOrNameQuery(const QString& text);
// The settings row.
platform::SqlQuery settingsQuery();

// The statements that rebuild table "学生" empty.
QString dropStudentTable();
QString createStudentTable();

// A store failure said plainly: what failed, then why.
QString storeFailureMessage(const QString& what, const QString& reason);
// Shows storeFailureMessage(what, reason) with the warning icon and waits until it is closed.
void showStoreFailure(const QString& what, const QString& reason);

} // namespace app::store
