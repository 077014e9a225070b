#pragma once
// The roster workbook on the office: its sheet "Sheet1" with the columns "姓名", "编号" and
// "班级" named in its first row (in any order, among other columns). Every operation loads
// the file, does its work and closes it again, so that between operations the office holds
// nothing of the workbook and the operator may edit it in a spreadsheet program.
#include "roster_protocol.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>

#include <QList>
#include <QString>
#include <QVariant>

namespace roster {

struct Outcome {
    Failure failure = Failure::None;
    QString detail;
    bool ok() const { return failure == Failure::None; }
};

// One row of Sheet1 below its header row; row is the sheet row (0 = the sheet's first row).
struct SheetRow {
    int row = -1;
    QString name;
    QString number;
    QString className;
};

// Content of one sheet of a new workbook: cells are texts or numbers (doubles).
struct SheetContent {
    QString name;
    QList<QVariantList> rows;
};

using Desktop = css::uno::Reference<css::frame::XDesktop2>;

// Every row of Sheet1 under the header, in sheet order. An empty Sheet1 has no rows.
Outcome readRoster(const Desktop& desktop, const QString& path, QList<SheetRow>* rows);

// Blanks "姓名", "编号" and "班级" of the first row that holds exactly these three texts and
// stores the workbook in its own format. blankedRow gets the sheet row, or -1 when no row
// matched (then nothing is stored). An empty name matches no row.
Outcome blankRosterRow(const Desktop& desktop, const QString& path, const QString& name,
                       const QString& number, const QString& className, int* blankedRow);

// Makes a new workbook (MS Excel 97) at path whose first sheet is named "Sheet1", or, when
// sheets are given, with those sheets and cells. An existing file is replaced only when
// replace is true.
Outcome createWorkbook(const Desktop& desktop, const QString& path, bool replace,
                       const QList<SheetContent>& sheets);

// Loads the workbook for writing and keeps it loaded (for tests that need a workbook held by
// an office, as an operator's spreadsheet program would hold it).
Outcome holdWorkbook(const Desktop& desktop, const QString& path,
                     css::uno::Reference<css::lang::XComponent>* held);

// The text of a cell value as getDataArray gives it: whole numbers below 1e15 as their digits.
QString cellValueText(const css::uno::Any& value);

// The lock file that an office puts beside a workbook it has open for writing.
QString lockFilePath(const QString& path);

} // namespace roster
