// "导出列表中相片": the photos of the listed students as files in the chosen folder.
#include "app/records/folder_edit_box.h"
#include "app/records/records_window.h"
#include "app/store/photo_export.h"
#include "platform/prompts.h"
#include "ui_records_window.h"

namespace app {

namespace {

// Builds the warning text. A folder error means nothing was written. Otherwise it lists the counts
// and up to five reasons: 7 failures give five reason lines, then an ellipsis line.
QString exportFailureMessage(const store::PhotoExportReport& report, int listed) {
    if (!report.folderError.isEmpty())
        return QStringLiteral("导出失败：%1，没有导出任何相片。").arg(report.folderError);
    QString text = QStringLiteral("有 %1 张相片没有导出（共 %2 张，已导出 %3 张）。")
                       .arg(report.failures.size())
                       .arg(listed)
                       .arg(report.written);
    // The first few reasons are enough to see what went wrong.
    constexpr int kShown = 5;
    for (int i = 0; i < report.failures.size() && i < kShown; ++i) {
        const store::PhotoExportFailure& f = report.failures[i];
        text += QLatin1Char('\n') +
                (f.fileName.isEmpty() ? f.reason : f.fileName + QStringLiteral("：") + f.reason);
    }
    if (report.failures.size() > kShown)
        text += QStringLiteral("\n……");
    return text;
}

} // namespace

void RecordsWindow::exportListedPhotos() {
    const QString folder = ui->目录编辑框1->chosenFolder();
    // Whitespace-only text counts as no folder; a folder that does not exist is left to the
    // export.
    if (folder.trimmed().isEmpty()) {
        platform::prompts().showMessage(QStringLiteral("请先选择导出相片的文件夹。"),
                                        platform::ButtonsOk | platform::IconWarning);
        return;
    }
    platform::ListView* list = ui->数据列表框;
    const int count = list->rowCount();
    QList<qint64> ids;
    ids.reserve(count);
    // Each row's item value is a student id, so the ids follow the list's order.
    for (int row = 0; row < count; ++row)
        ids << list->rowItemValue(row).toLongLong();
    // The export reads through a recordset of its own: the window's one stays on the shown
    // student.
    const store::PhotoExportReport report = store::exportStudentPhotos(m_database, ids, folder);
    if (report.isComplete())
        platform::prompts().showMessage(QStringLiteral("导出成功"));
    else
        platform::prompts().showMessage(exportFailureMessage(report, count),
                                        platform::ButtonsOk | platform::IconWarning);
    // After a folder error nothing was written, so there is no folder to open.
    if (!report.folderError.isEmpty())
        return;
    // The folder is opened after a partial failure too, once its warning has been shown.
    if (!platform::prompts().openWithDesktop(folder))
        platform::prompts().showMessage(
            QStringLiteral("相片已导出，但无法打开文件夹“%1”：系统没有能显示它的文件管理器。")
                .arg(folder),
            platform::ButtonsOk | platform::IconWarning);
}

} // namespace app
