#pragma once
// "打开excel": a new, empty roster workbook is stored at the roster path and opened for the
// operator in the desktop's spreadsheet program.
namespace app::store {

// The whole action with its questions and messages. An existing roster is replaced only when
// the operator says so; otherwise the existing one is opened. When no spreadsheet engine can
// be started the operator reads "Excel 程序创建失败！可能没有安装Excel"; any other failure is
// said with its reason.
void launchRosterWorkbook();

} // namespace app::store
