/*
 * Builds roster sheet contents for tests, writes them through the shared RosterWorkbook engine as
 * the program folder's roster workbook, and drops a spreadsheet lock file beside it.
 * standardRoster and rosterOf only build data in memory, and nothing reaches disk until
 * makeRosterWorkbook passes that data to the engine. namesOf reduces parsed rows to their names,
 * in order, for comparing with an expected list.
 */
#include "roster_support.h"

#include "test_support.h"

#include <QFile>

using app::store::RosterSheetContent;

namespace testing {

QList<RosterSheetContent> standardRoster() {
    return {
        {QStringLiteral("Sheet1"),
         {
             {"备注", "班级", "姓名", "编号"},
             {"甲", "七(2)班", "张三", 20140701001.0},
             {"乙", "七(1)班", "李四", "0701002"},
             {"丙", "七(1)班", "", "0701003"},
             {"丁", "", "王五", "0701004"},
             {"戊", "七(1)班", "赵六", "0701005"},
             {"己", "七(1)班", "赵六", "0701005"},
             {"庚", "八(1)班", "钱七", 20140801001.0},
             {"辛", "七(2)班", "孙八", 3.5},
         }},
        {kOtherSheet, {{"x", 1.0}, {"y", "z"}}},
    };
}

QList<RosterSheetContent> rosterOf(const QList<QStringList>& rows) {
    RosterSheetContent sheet{QStringLiteral("Sheet1"), {{"班级", "姓名", "编号"}}};
    for (const QStringList& row : rows)
        sheet.rows.append({row.value(0), row.value(1), row.value(2)});
    return {sheet};
}

bool makeRosterWorkbook(const QList<RosterSheetContent>& sheets, QString* reason) {
    const app::store::RosterResult made = app::store::RosterWorkbook::shared().createWorkbook(
        app::store::rosterWorkbookPath(), true, sheets);
    // The engine's reason is copied whether or not it succeeded, so a caller's string is always
    // overwritten when a pointer is given.
    if (reason)
        *reason = made.reason;
    return made.ok();
}

QString writeRosterLock(const ProgramFolder& folder) {
    const QString lock = folder.file(QStringLiteral(".~lock.学生名单.xls#"));
    QFile file(lock);
    // The path is returned whether or not the file could be opened and written.
    if (file.open(QIODevice::WriteOnly))
        file.write(",Operator,office-pc,14.12.2026 08:00,file:///home/op/.config/libreoffice/4;");
    return lock;
}

QStringList namesOf(const QList<app::RosterRow>& rows) {
    QStringList names;
    for (const app::RosterRow& row : rows)
        names << row.name;
    return names;
}

} // namespace testing
