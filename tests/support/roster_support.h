#pragma once
// Roster workbooks for tests: the contents of a typical roster, made into a real workbook
// through the spreadsheet engine, and the lock file of an operator's spreadsheet program.
#include "app/store/roster_workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testing {

class ProgramFolder;

// Sheet1 in another column order ("备注", "班级", "姓名", "编号") with an extra column, and a
// second sheet "其他". Its rows: 张三 七(2)班 20140701001 (a number), 李四 七(1)班 "0701002",
// a row without a name, 王五 without a class, two identical rows 赵六 七(1)班 "0701005",
// 钱七 八(1)班 20140801001 (a number), 孙八 七(2)班 3.5 (a number).
QList<app::store::RosterSheetContent> standardRoster();
inline const QString kOtherSheet = QStringLiteral("其他");

// A roster whose Sheet1 holds the header and these rows of (class, name, number).
QList<app::store::RosterSheetContent> rosterOf(const QList<QStringList>& rows);

// Stores the sheets as the roster workbook of the program folder through the shared engine;
// false (with the reason) when the engine failed.
bool makeRosterWorkbook(const QList<app::store::RosterSheetContent>& sheets,
                        QString* reason = nullptr);

// The names of the rows, in their order.
QStringList namesOf(const QList<app::RosterRow>& rows);

// The lock file that an operator's own spreadsheet program leaves beside the open roster.
QString writeRosterLock(const ProgramFolder& folder);

} // namespace testing
