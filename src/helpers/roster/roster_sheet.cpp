/*
 * Reads, edits and creates roster workbooks through the office's desktop. Each operation loads its
 * workbook with loadWorkbook(), which rejects missing, unreadable, empty, locked, read-only and
 * non-spreadsheet files, and keeps it in a LoadedDocument that closes it however the operation
 * returns. readSheet() takes the used area of Sheet1 in one bulk call, finds the 姓名, 编号 and 班级
 * columns in its first row, and returns every later row with its sheet row number.
 * blankRosterRow() uses those columns to empty the first matching row and stores in place.
 * createWorkbook() builds a new document, stores it as Excel 97 beside the target and renames it
 * over the target.
 */
#include "roster_sheet.h"

#include "stale_offices.h"
#include "uno_text.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

using namespace css;

namespace roster {

namespace {

// The sheet that is read and the three header titles, which are compared after trimming.
const QString kSheetName = QStringLiteral("Sheet1");
const QString kNameColumn = QStringLiteral("姓名");
const QString kNumberColumn = QStringLiteral("编号");
const QString kClassColumn = QStringLiteral("班级");

beans::PropertyValue property(const char* name, const uno::Any& value) {
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Relative paths are made absolute against the helper's working directory before becoming a file
// URL for the office.
OUString fileUrl(const QString& path) {
    return toOUString(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

// Closes a loaded document; a document that refuses to close is disposed.
void closeDocument(const uno::Reference<lang::XComponent>& document) {
    // A null reference does nothing. A veto of close falls back to dispose, and a document that is
    // already disposed is ignored.
    if (!document.is())
        return;
    try {
        uno::Reference<util::XCloseable> closeable(document, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            document->dispose();
    } catch (const util::CloseVetoException&) {
        document->dispose();
    } catch (const lang::DisposedException&) {
    }
}

// Closes the document when the operation leaves, however it leaves.
class LoadedDocument {
  public:
    // ref() is the slot that the loader fills; release() hands the document to the caller so that
    // the destructor leaves it open, as holdWorkbook() needs.
    LoadedDocument() = default;
    ~LoadedDocument() { closeDocument(m_document); }
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;
    uno::Reference<lang::XComponent>& ref() { return m_document; }
    uno::Reference<lang::XComponent> release() {
        uno::Reference<lang::XComponent> d = m_document;
        m_document.clear();
        return d;
    }

  private:
    uno::Reference<lang::XComponent> m_document;
};

Outcome failure(Failure kind, const QString& detail = {}) {
    return {kind, detail};
}

// True when another process holds a lock on the file, as some spreadsheet programs do while
// they have it open (the office cannot load such a file for writing, and says only that it
// could not detect its type).
bool lockedByAnotherProcess(const QString& path) {
    // F_GETLK asks whether a write lock over the whole file would conflict, and sets l_type to
    // F_UNLCK when none would. A file that cannot be opened counts as not locked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// A lock file of another program means the workbook is open there for writing. A lock left
// by an office of ours that was killed guards nothing and is removed.
Outcome checkLock(const QString& path) {
    // Without a lock file, only an fcntl lock can mark the file as held.
    const QString lock = lockFilePath(path);
    QFile file(lock);
    if (!file.exists())
        return lockedByAnotherProcess(path) ? failure(Failure::Locked) : Outcome{};
    QString owner;
    if (file.open(QIODevice::ReadOnly))
        owner = QString::fromUtf8(file.readAll());
    file.close();
    // If a stale lock of ours cannot be removed, the file is reported as locked.
    if (isStaleLockOfOurs(owner) && QFile::remove(lock))
        return lockedByAnotherProcess(path) ? failure(Failure::Locked) : Outcome{};
    // An owner of at least three comma fields is shown as its first field, or its second when the
    // first is empty, then '@' and the third: "a,b,c" gives "a@c" and ",b,c" gives "b@c". Any
    // other owner text is shown trimmed.
    QString who = owner.trimmed();
    const QStringList fields = who.split(QLatin1Char(','));
    if (fields.size() >= 3)
        who = (fields.at(0).isEmpty() ? fields.at(1) : fields.at(0)) + QLatin1Char('@') +
              fields.at(2);
    return failure(Failure::Locked, who);
}

// Read-only as the operator marks a file: no write permission for anyone (so also for root),
// or none for this user.
bool isReadOnly(const QFileInfo& info) {
    // For example, mode 0444 counts as read-only even for a user whom isWritable() allows to
    // write.
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & kWrite);
}

// The filter the office used to load the document, taken from the model's load arguments; empty
// when there is none.
QString loadedFilter(const uno::Reference<lang::XComponent>& document) {
    uno::Reference<frame::XModel> model(document, uno::UNO_QUERY);
    if (!model.is())
        return {};
    const uno::Sequence<beans::PropertyValue> arguments = model->getArgs();
    for (const beans::PropertyValue& argument : arguments) {
        OUString name;
        if (argument.Name == "FilterName" && (argument.Value >>= name))
            return toQString(name);
    }
    return {};
}

// The checks run from cheapest to dearest: existence, being a readable file, non-zero size, then
// the lock and read-only checks only when writing. On every failure after loading, *document stays
// set, so the caller's LoadedDocument closes it.
Outcome loadWorkbook(const Desktop& desktop, const QString& path, bool forWriting,
                     uno::Reference<lang::XComponent>* document) {
    const QFileInfo info(path);
    if (!info.exists())
        return failure(Failure::FileMissing);
    if (!info.isFile() || !info.isReadable())
        return failure(Failure::Unreadable);
    // The office would take an empty file for a new, empty workbook.
    if (info.size() == 0)
        return failure(Failure::NotSpreadsheet);
    if (forWriting) {
        if (Outcome lock = checkLock(path); !lock.ok())
            return lock;
        if (isReadOnly(info))
            return failure(Failure::ReadOnly);
    }
    const uno::Sequence<beans::PropertyValue> properties = sequenceOf({
        property("Hidden", uno::Any(true)),
        property("ReadOnly", uno::Any(!forWriting)),
        // Never run the workbook's macros or fetch its links.
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),
        property("UpdateDocMode", uno::Any(sal_Int16(0))),
    });
    try {
        *document = desktop->loadComponentFromURL(fileUrl(path), OUString("_blank"), 0, properties);
    } catch (const lang::IllegalArgumentException& e) {
        return failure(Failure::NotSpreadsheet, toQString(e.Message)); // no type detected
    } catch (const uno::RuntimeException&) {
        throw; // the office itself is gone: the caller may start it anew
    } catch (const uno::Exception& e) {
        return failure(Failure::NotSpreadsheet, toQString(e.Message));
    }
    // A null document means the office loaded nothing; a lock file then points to another writer.
    if (!document->is()) {
        // The office gives nothing for a workbook that another program holds for writing.
        if (forWriting && QFile::exists(lockFilePath(path)))
            return failure(Failure::Locked);
        return failure(Failure::NotSpreadsheet);
    }
    uno::Reference<sheet::XSpreadsheetDocument> spreadsheet(*document, uno::UNO_QUERY);
    if (!spreadsheet.is())
        return failure(Failure::NotSpreadsheet);
    // Any file at all opens as imported text; a roster that came in that way is no workbook.
    const QString filter = loadedFilter(*document);
    // Text and HTML import filters accept almost any file, so a workbook loaded through one of
    // them is refused and the filter name is the detail.
    if (filter.startsWith(QLatin1String("Text")) || filter.contains(QLatin1String("HTML")))
        return failure(Failure::NotSpreadsheet, filter);
    return {};
}

// Only a sheet named exactly Sheet1 is used; other sheets are ignored.
Outcome rosterSheet(const uno::Reference<lang::XComponent>& document,
                    uno::Reference<sheet::XSpreadsheet>* sheet) {
    uno::Reference<sheet::XSpreadsheetDocument> spreadsheet(document, uno::UNO_QUERY_THROW);
    uno::Reference<sheet::XSpreadsheets> sheets = spreadsheet->getSheets();
    const OUString name = toOUString(kSheetName);
    if (!sheets->hasByName(name))
        return failure(Failure::NoSheet);
    sheet->set(sheets->getByName(name), uno::UNO_QUERY_THROW);
    return {};
}

// -1 means not found. readSheet() first fills these with offsets in the used area, then stores
// them as sheet columns.
struct RosterColumns {
    int name = -1;
    int number = -1;
    int className = -1;
};

// The rows of Sheet1 with their sheet row numbers, and the sheet columns of the three names.
Outcome readSheet(const uno::Reference<sheet::XSpreadsheet>& sheet, QList<SheetRow>* rows,
                  RosterColumns* columns) {
    uno::Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    uno::Reference<sheet::XUsedAreaCursor> used(cursor, uno::UNO_QUERY_THROW);
    // The cursor spans from the first to the last used cell, so a roster starting at B3 gives
    // StartColumn 1 and StartRow 2.
    used->gotoStartOfUsedArea(false);
    used->gotoEndOfUsedArea(true);
    const table::CellRangeAddress area =
        uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)
            ->getRangeAddress();
    // One bulk call: a call per cell would cost seconds for a class-sized roster.
    uno::Reference<sheet::XCellRangeData> data(
        sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
        uno::UNO_QUERY_THROW);
    const uno::Sequence<uno::Sequence<uno::Any>> cells = data->getDataArray();
    if (cells.getLength() == 0)
        return {};

    // Only strings and numbers give text, so an area that holds no string or number counts as an
    // empty workbook.
    bool anyText = false;
    for (const auto& row : cells)
        for (const auto& cell : row)
            anyText = anyText || !cellValueText(cell).isEmpty();
    if (!anyText)
        return {}; // a new, empty workbook: a roster without rows

    // The header is the first row of the used area, not always sheet row 0. When a title repeats,
    // its first column wins because a filled slot is never overwritten.
    const uno::Sequence<uno::Any>& header = cells[0];
    RosterColumns found;
    for (int c = 0; c < header.getLength(); ++c) {
        const QString title = cellValueText(header[c]).trimmed();
        int* slot = title == kNameColumn     ? &found.name
                    : title == kNumberColumn ? &found.number
                    : title == kClassColumn  ? &found.className
                                             : nullptr;
        if (slot && *slot < 0)
            *slot = c;
    }
    QStringList missing;
    // The missing titles are joined in header order: a sheet lacking both 编号 and 班级 gives "编号、班级".
    if (found.name < 0)
        missing << kNameColumn;
    if (found.number < 0)
        missing << kNumberColumn;
    if (found.className < 0)
        missing << kClassColumn;
    if (!missing.isEmpty())
        return failure(Failure::ColumnsMissing, missing.join(QStringLiteral("、")));

    // Every row after the header is returned, blank rows too. The sheet row is the area's start
    // plus the offset, so a header in sheet row 2 makes array row 2 sheet row 4.
    for (int r = 1; r < cells.getLength(); ++r) {
        const uno::Sequence<uno::Any>& row = cells[r];
        SheetRow sheetRow;
        sheetRow.row = area.StartRow + r;
        sheetRow.name = cellValueText(row[found.name]);
        sheetRow.number = cellValueText(row[found.number]);
        sheetRow.className = cellValueText(row[found.className]);
        rows->append(sheetRow);
    }
    // Adds the area's start to turn offsets into sheet columns: with StartColumn 1, offset 0
    // becomes column 1.
    columns->name = area.StartColumn + found.name;
    columns->number = area.StartColumn + found.number;
    columns->className = area.StartColumn + found.className;
    return {};
}

// Sets the cell's content to an empty string through its text interface.
void setCellEmpty(const uno::Reference<sheet::XSpreadsheet>& sheet, int column, int row) {
    uno::Reference<text::XText> text(sheet->getCellByPosition(column, row), uno::UNO_QUERY_THROW);
    text->setString(OUString());
}

// Int, LongLong and Double become numbers; every other type is written as its string form, and a
// null variant as an empty string.
uno::Any cellAny(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return uno::Any(value.toDouble());
    return uno::Any(toOUString(value.toString()));
}

// Writes the rows as one rectangle from A1, as wide as the longest row; shorter rows are padded
// with empty strings, so [[1,"a"],["b"]] writes ["b",""] as its second row. With no rows, or only
// empty rows, nothing is written.
void writeSheet(const uno::Reference<sheet::XSpreadsheet>& sheet, const QList<QVariantList>& rows) {
    int width = 0;
    for (const QVariantList& row : rows)
        width = std::max(width, int(row.size()));
    if (rows.isEmpty() || width == 0)
        return;
    // setDataArray needs an array exactly the size of the range, which is why every row gets the
    // full width.
    uno::Sequence<uno::Sequence<uno::Any>> cells(rows.size());
    auto* out = cells.getArray();
    for (int r = 0; r < rows.size(); ++r) {
        uno::Sequence<uno::Any> row(width);
        auto* cell = row.getArray();
        for (int c = 0; c < width; ++c)
            cell[c] = c < rows[r].size() ? cellAny(rows[r][c]) : uno::Any(OUString());
        out[r] = row;
    }
    uno::Reference<sheet::XCellRangeData> data(
        sheet->getCellRangeByPosition(0, 0, width - 1, int(rows.size()) - 1), uno::UNO_QUERY_THROW);
    data->setDataArray(cells);
}

} // namespace

// Whole numbers below 1e15 in magnitude print without a fraction (1024.0 gives "1024"); other
// finite numbers use up to 15 significant digits (0.1 gives "0.1"). Empty cells and every other
// type give an empty string.
QString cellValueText(const uno::Any& value) {
    switch (value.getValueTypeClass()) {
    case uno::TypeClass_STRING: {
        OUString text;
        value >>= text;
        return toQString(text);
    }
    case uno::TypeClass_DOUBLE: {
        double number = 0;
        value >>= number;
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    default:
        return {};
    }
}

// For example, /data/a.xls gives /data/.~lock.a.xls#.
QString lockFilePath(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

// Loads read-only; the column positions are not needed and are dropped.
Outcome readRoster(const Desktop& desktop, const QString& path, QList<SheetRow>* rows) {
    LoadedDocument document;
    if (Outcome o = loadWorkbook(desktop, path, false, &document.ref()); !o.ok())
        return o;
    uno::Reference<sheet::XSpreadsheet> sheet;
    if (Outcome o = rosterSheet(document.ref(), &sheet); !o.ok())
        return o;
    RosterColumns columns;
    return readSheet(sheet, rows, &columns);
}

// The office may still open the workbook read-only, for instance when another writer holds it, and
// isReadonly() then reports Locked. The sheet is read and checked even when name is empty, so an
// empty name validates the workbook without changing it.
Outcome blankRosterRow(const Desktop& desktop, const QString& path, const QString& name,
                       const QString& number, const QString& className, int* blankedRow) {
    *blankedRow = -1;
    LoadedDocument document;
    if (Outcome o = loadWorkbook(desktop, path, true, &document.ref()); !o.ok())
        return o;
    uno::Reference<frame::XStorable> storable(document.ref(), uno::UNO_QUERY_THROW);
    if (storable->isReadonly())
        return failure(Failure::Locked);
    uno::Reference<sheet::XSpreadsheet> sheet;
    if (Outcome o = rosterSheet(document.ref(), &sheet); !o.ok())
        return o;
    QList<SheetRow> rows;
    RosterColumns columns;
    if (Outcome o = readSheet(sheet, &rows, &columns); !o.ok())
        return o;
    if (name.isEmpty())
        return {};
    // A row matches only when all three texts are equal; only the first match is blanked and
    // stored. With no match the result is ok and *blankedRow stays -1.
    for (const SheetRow& row : rows) {
        if (row.name != name || row.number != number || row.className != className)
            continue;
        setCellEmpty(sheet, columns.name, row.row);
        setCellEmpty(sheet, columns.className, row.row);
        setCellEmpty(sheet, columns.number, row.row);
        try {
            storable->store(); // in the workbook's own format, in place
        } catch (const uno::RuntimeException&) {
            throw;
        } catch (const uno::Exception& e) {
            return failure(Failure::Failed, toQString(e.Message));
        }
        *blankedRow = row.row;
        return {};
    }
    return {};
}

// For an existing path, refuses unless replace is set, then applies the same lock and read-only
// checks as loading for writing. The folder must already exist.
Outcome createWorkbook(const Desktop& desktop, const QString& path, bool replace,
                       const QList<SheetContent>& sheets) {
    const QFileInfo info(path);
    if (info.exists()) {
        if (!replace)
            return failure(Failure::Exists);
        if (Outcome lock = checkLock(path); !lock.ok())
            return lock;
        if (info.isFile() && isReadOnly(info))
            return failure(Failure::ReadOnly);
    }
    if (!QDir(info.absolutePath()).exists())
        return failure(Failure::Failed, QStringLiteral("the folder does not exist"));

    LoadedDocument document;
    const uno::Sequence<beans::PropertyValue> hidden =
        sequenceOf({property("Hidden", uno::Any(true))});
    // A new, empty spreadsheet from the office's factory; its own sheets are reused by index, and
    // further ones are appended.
    document.ref() = desktop->loadComponentFromURL(OUString("private:factory/scalc"),
                                                   OUString("_blank"), 0, hidden);
    uno::Reference<sheet::XSpreadsheetDocument> spreadsheet(document.ref(), uno::UNO_QUERY_THROW);
    uno::Reference<sheet::XSpreadsheets> sheetSet = spreadsheet->getSheets();
    uno::Reference<container::XIndexAccess> byIndex(sheetSet, uno::UNO_QUERY_THROW);

    QList<SheetContent> wanted = sheets;
    // An empty list of sheets still gives one empty Sheet1.
    if (wanted.isEmpty())
        wanted.append({kSheetName, {}});
    for (int i = 0; i < wanted.size(); ++i) {
        const OUString sheetName = toOUString(wanted[i].name);
        if (i >= byIndex->getCount())
            sheetSet->insertNewByName(sheetName, sal_Int16(i));
        uno::Reference<sheet::XSpreadsheet> sheet(byIndex->getByIndex(i), uno::UNO_QUERY_THROW);
        // The default names follow the office's language: name the sheets explicitly.
        uno::Reference<container::XNamed>(sheet, uno::UNO_QUERY_THROW)->setName(sheetName);
        writeSheet(sheet, wanted[i].rows);
    }

    // Store beside the target first, so that a failed store never leaves half a roster.
    const QString temporary =
        info.absolutePath() + QStringLiteral("/.%1.new-%2").arg(info.fileName()).arg(::getpid());
    uno::Reference<frame::XStorable> storable(document.ref(), uno::UNO_QUERY_THROW);
    // Stored in the Excel 97 format; Overwrite lets a temporary file left by an earlier run be
    // replaced.
    const uno::Sequence<beans::PropertyValue> storeProperties = sequenceOf({
        property("FilterName", uno::Any(OUString("MS Excel 97"))),
        property("Overwrite", uno::Any(true)),
    });
    try {
        storable->storeToURL(fileUrl(temporary), storeProperties);
    } catch (const uno::RuntimeException&) {
        QFile::remove(temporary);
        throw;
    } catch (const uno::Exception& e) {
        QFile::remove(temporary);
        return failure(Failure::Failed, toQString(e.Message));
    }
    if (::rename(QFile::encodeName(temporary).constData(),
                 QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        return failure(Failure::Failed, QStringLiteral("the workbook could not be put in place"));
    }
    return {};
}

// Loads for writing and hands the document to the caller, so it stays open, and the office keeps
// it held, until the caller closes it.
Outcome holdWorkbook(const Desktop& desktop, const QString& path,
                     uno::Reference<lang::XComponent>* held) {
    LoadedDocument document;
    if (Outcome o = loadWorkbook(desktop, path, true, &document.ref()); !o.ok())
        return o;
    *held = document.release();
    return {};
}

} // namespace roster
