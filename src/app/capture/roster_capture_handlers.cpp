// The handlers of the roster capture window.
#include "app/capture/capture_canvas.h"
#include "app/capture/mode_switch.h"
#include "app/capture/roster_capture_window.h"
#include "app/capture/video_source.h"
#include "app/program_state.h"
#include "app/store/roster_launch.h"
#include "app/store/roster_workbook.h"
#include "app/store/student_database.h"
#include "app/window_look.h"
#include "app/windows.h"
#include "platform/busy_note.h"
#include "platform/busy_pointer.h"
#include "platform/prompts.h"

#include "ui_roster_capture_window.h"

namespace app {

// The spreadsheet engine may take a second to answer, and the database waits a few seconds for
// another program that holds it: the pointer says the program is busy.
using platform::BusyPointer;

void RosterCaptureWindow::initRosterCaptureWindow() {
    // The engine's first start takes a second or more: let it start while the video and the
    // database are being opened. Without LibreOffice this does nothing; the roster read says so.
    store::RosterWorkbook::shared().startInBackground();

    fillClassBox(ui->组合框1);

    // Without a camera the video control says so in its own area; the window goes on.
    ui->视频设备1->setSourceDescription(videoSourceSetting());
    ui->视频设备1->start();

    m_students.bind(m_database);
    if (store::openStudentDatabase(m_database))
        m_students.openQuery(store::allStudentsQuery());

    showRoster(store::RosterQuery::ByClassOrder);

    m_capture->initCaptureCanvas();
}

void RosterCaptureWindow::reloadRoster() {
    showRoster(store::RosterQuery::NamedRows);
}

void RosterCaptureWindow::showAllRosterRows() {
    showRoster(store::RosterQuery::NamedRows);
}

void RosterCaptureWindow::showRosterRowsOfClass() {
    showRoster(store::RosterQuery::RowsOfClass);
}

store::RosterResult RosterCaptureWindow::startRosterEngine() {
    store::RosterWorkbook& engine = store::RosterWorkbook::shared();
    engine.startInBackground();
    if (!engine.isStarting())
        return {}; // ready, or missing: the read says which
    // The engine's first start takes a second, several on a busy machine: the operator reads
    // what the program is doing, and the windows keep painting meanwhile.
    platform::BusyNote note(QStringLiteral("正在打开学生名单……"));
    return engine.start(true);
}

void RosterCaptureWindow::showRoster(store::RosterQuery query) {
    ui->数据列表框->clearRows();
    readRosterIntoList(query);
    // Choosing the first row puts its number, not the last row's, into rosterStudent.
    ui->数据列表框->selectRow(0);
    ui->数据列表框->scrollToRow(0);
    programState().rosterListIndex = 0;
}

void RosterCaptureWindow::readRosterIntoList(store::RosterQuery query) {
    QList<RosterRow> rows;
    store::RosterResult result = startRosterEngine();
    if (result.ok()) {
        BusyPointer busy;
        result = store::readRoster(query, ui->组合框1->currentText(), &rows);
    }
    // A roster that cannot be read lists nothing, as an empty one does.
    fillRosterList(rows);
    if (!result.ok()) {
        QString reason = result.reason;
        if (result.failure == store::RosterFailure::FileMissing)
            reason += QStringLiteral("\n点“打开excel”可以新建一个名单。");
        store::showStoreFailure(QStringLiteral("学生名单没有读出，名单列表是空的。"), reason);
    }
}

void RosterCaptureWindow::fillRosterList(const QList<RosterRow>& rows) {
    const RosterRow first = rows.isEmpty() ? RosterRow{} : rows.first();
    programState().rosterStudent = rows.isEmpty() ? RosterRow{} : rows.last();
    ui->编辑框1->setText(first.name);
    ui->编辑框2->setText(first.className);
    for (const RosterRow& row : rows) {
        const int index = ui->数据列表框->appendRow(row.className);
        ui->数据列表框->setCellText(index, 1, row.name);
        ui->数据列表框->setCellText(index, 2, row.number);
    }
}

void RosterCaptureWindow::loadChosenRosterRow() {
    if (ui->数据列表框->selectedRow() == -1)
        return;
    takeChosenRow();
}

void RosterCaptureWindow::takeChosenRow() {
    const int row = ui->数据列表框->selectedRow();
    ui->编辑框1->setText(ui->数据列表框->cellText(row, 1));
    ui->编辑框2->setText(ui->数据列表框->cellText(row, 0));
    ProgramState& state = programState();
    state.rosterStudent.number = ui->数据列表框->cellText(row, 2);
    state.rosterListIndex = row;
}

void RosterCaptureWindow::savePhotoRoster() {
    platform::Prompts& prompts = platform::prompts();
    const QString name = ui->编辑框1->text();
    const QString className = ui->编辑框2->text();
    if (name.isEmpty() || className.isEmpty()) {
        prompts.showMessage(QStringLiteral("对不起，姓名或班级为空，不能保存"),
                            platform::ButtonsOk | platform::IconWarning,
                            QStringLiteral("错误信息"));
        return;
    }
    const platform::PictureBytes photo = ui->图片框1->shownPicture();
    if (photo.isEmpty()) {
        prompts.showMessage(QStringLiteral("对不起，你还没有录入头像！"),
                            platform::ButtonsOk | platform::IconWarning,
                            QStringLiteral("错误信息"));
        return;
    }
    ProgramState& state = programState();
    const QString number = state.rosterStudent.number;

    // The student record comes first: it is what the operator's work is for.
    bool stored = false;
    {
        BusyPointer busy;
        if (!m_students.isOpen() && m_database.isOpen())
            m_students.openQuery(store::allStudentsQuery());
        stored = m_students.lastRecord() && m_students.addRecord() &&
                 m_students.writeTextField(store::kNameField, name) &&
                 m_students.writeTextField(store::kClassField, className) &&
                 m_students.writeTextField(store::kNumberField, number) &&
                 m_students.writeBytesField(store::kPhotoField, photo) && m_students.updateRecord();
    }
    if (!stored) {
        const QString reason =
            m_students.lastError().isEmpty() ? m_database.lastError() : m_students.lastError();
        // Drop the row that was not stored, without asking the database again (it may still be
        // held by another program); the boxes, the photo and the list stay as they are for
        // another try, and the roster row is not blanked.
        m_students.cancelUpdate();
        store::showStoreFailure(QStringLiteral("保存失败：学生“%1”没有存入数据库。").arg(name),
                                reason);
        return;
    }

    store::RosterResult blanking;
    {
        BusyPointer busy;
        blanking = store::blankRosterRow(className, name, number);
    }

    platform::ListView* list = ui->数据列表框;
    list->selectRow(state.rosterListIndex);
    list->deleteRow(list->selectedRow());

    if (blanking.ok())
        prompts.showMessage(QStringLiteral("保存成功"), platform::ButtonsOk,
                            QStringLiteral("文件信息"));
    else
        store::showStoreFailure(QStringLiteral("学生“%1”已经保存，但学生名单里的这一行没能清空，"
                                               "下次读入名单时它还会列出。")
                                    .arg(name),
                                blanking.reason);

    ui->图片框1->setShownPicture({});
    ui->编辑框1->clear();
    ui->编辑框2->clear();

    // The row that followed the saved one has moved into its place; after the last row the
    // first is chosen, and an empty list chooses none.
    list->selectRow(state.rosterListIndex);
    if (list->selectedRow() == -1)
        list->selectRow(0);
    takeChosenRow();
}

void RosterCaptureWindow::switchToDirectMode() {
    switchCaptureWindow(this, makeDirectCaptureWindow);
}

void RosterCaptureWindow::launchRosterWorkbook() {
    store::launchRosterWorkbook();
}

void RosterCaptureWindow::openDesignerFromRoster() {
    openToolWindow(makeCardDesignerWindow);
}

void RosterCaptureWindow::openRecordsFromRoster() {
    openToolWindow(makeRecordsWindow);
}

void RosterCaptureWindow::openSettingsFromRoster() {
    openToolWindow(makeSettingsWindow);
}

void RosterCaptureWindow::openCardSheetFromRoster() {
    openToolWindow(makeCardSheetWindow);
}

} // namespace app
