#pragma once
// Direct looks into a test program folder's database, beside the program's own access: the
// settings row, the columns and rows of table "学生", and statements that set up a case.
#include "test_support.h"

#include <QStringList>
#include <QVariant>

namespace testing {

// Field of the first row of "设置"; an invalid QVariant for NULL or when there is no row.
QVariant settingsField(const ProgramFolder& folder, const QString& field);
// Sets a field of every row of "设置" (the starter file has one); an invalid value stores NULL.
void setSettingsField(const ProgramFolder& folder, const QString& field, const QVariant& value);
// The columns of table "学生" as declared, in order; empty when there is no such table.
QStringList studentColumns(const ProgramFolder& folder);
// "姓名" of every student, in key order.
QStringList studentNames(const ProgramFolder& folder);

// Another program reading the database: holds an open read transaction on its own connection,
// so that no other connection can commit a change until it ends (or its busy wait runs out).
// Holding it exclusively, as "BEGIN EXCLUSIVE;" in the sqlite3 shell does, no other connection
// can read it either.
class DatabaseReader {
  public:
    enum Hold { Reading, Exclusive };
    explicit DatabaseReader(const ProgramFolder& folder, Hold hold = Reading);
    ~DatabaseReader();
    DatabaseReader(const DatabaseReader&) = delete;
    DatabaseReader& operator=(const DatabaseReader&) = delete;

  private:
    QString m_name;
};

} // namespace testing
