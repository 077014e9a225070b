#pragma once
// The words that the program and its helper "veltrino-roster" exchange, in one place for both:
// the names of the requests ("op") and of the failures ("failure") of the line protocol, and
// the failure kinds themselves. One JSON object a line: a request on the helper's standard
// input, its answer on its standard output.
//
// At start the helper answers {"ok":true,"officePid":N,"startMs":M}, or {"ok":false,
// "failure":"engine","detail":...} and ends. The requests:
//   read   {path}                          -> {rows:[[sheetRow,name,number,className],...]}
//   blank  {path,name,number,className}    -> {row: sheet row blanked, or -1}
//   create {path,replace,[sheets:[{name,rows:[[cell,...],...]}]]}
//   hold   {path}   keeps the workbook loaded for writing (tests)
//   ping            -> {officePid}
//   quit
// Every answer also carries the office's current "officePid". A failure answers {"ok":false,
// "failure":<a failure name below>,"detail":...}. The detail is the lock's owner for "locked"
// and the missing column names for "columns", words that the operator may read; for every
// other failure it holds the engine's own words, which are for the log only.
#include <QLatin1String>
#include <QString>

namespace roster {

inline constexpr char kReadRequest[] = "read";
inline constexpr char kBlankRequest[] = "blank";
inline constexpr char kCreateRequest[] = "create";
inline constexpr char kHoldRequest[] = "hold";
inline constexpr char kPingRequest[] = "ping";
inline constexpr char kQuitRequest[] = "quit";

// Why a roster operation failed.
enum class Failure {
    None,
    EngineMissing,  // no spreadsheet engine (LibreOffice) can be started
    FileMissing,    // the workbook does not exist
    Locked,         // another program has the workbook open for writing
    ReadOnly,       // the workbook is marked read-only
    Unreadable,     // the path is no file, or the file cannot be read
    NotSpreadsheet, // the file is no workbook (an empty file among them)
    NoSheet,        // the workbook has no sheet "Sheet1"
    ColumnsMissing, // the first row of Sheet1 lacks "姓名", "编号" or "班级"
    Exists,         // a workbook is there already and was not to be replaced
    BadRequest,     // the helper did not understand the request
    Failed,         // anything else; the engine's words go to the log
};

struct FailureName {
    Failure failure;
    const char* name;
};

inline constexpr FailureName kFailureNames[] = {
    {Failure::None, "none"},
    {Failure::EngineMissing, "engine"},
    {Failure::FileMissing, "missing"},
    {Failure::Locked, "locked"},
    {Failure::ReadOnly, "readOnly"},
    {Failure::Unreadable, "unreadable"},
    {Failure::NotSpreadsheet, "notSpreadsheet"},
    {Failure::NoSheet, "noSheet"},
    {Failure::ColumnsMissing, "columns"},
    {Failure::Exists, "exists"},
    {Failure::BadRequest, "request"},
    {Failure::Failed, "failed"},
};

inline QLatin1String failureName(Failure failure) {
    for (const FailureName& entry : kFailureNames)
        if (entry.failure == failure)
            return QLatin1String(entry.name);
    return QLatin1String("failed");
}

// An unknown name is a failure all the same.
inline Failure failureFromName(const QString& name) {
    for (const FailureName& entry : kFailureNames)
        if (name == QLatin1String(entry.name))
            return entry.failure;
    return Failure::Failed;
}

} // namespace roster
