// The handlers of the direct capture window.
#include "app/capture/capture_canvas.h"
#include "app/capture/direct_capture_window.h"
#include "app/capture/mode_switch.h"
#include "app/capture/video_source.h"
#include "app/program_folder.h"
#include "app/program_state.h"
#include "app/start.h"
#include "app/store/student_database.h"
#include "app/window_look.h"
#include "app/windows.h"
#include "platform/busy_pointer.h"
#include "platform/prompts.h"

#include "ui_direct_capture_window.h"

namespace app {

void DirectCaptureWindow::initDirectCaptureWindow() {
    ProgramState& state = programState();
    // The visual style is the desktop's own; there is nothing to choose here.
    state.programFolder = chooseProgramFolder();
    readClassList();
    fillClassBox(ui->组合框1);

    // Without a camera the video control says so in its own area; the window goes on.
    ui->视频设备1->setSourceDescription(videoSourceSetting());
    ui->视频设备1->start();

    m_students.bind(m_database);
    m_settings.bind(m_database);
    if (store::openStudentDatabase(m_database)) {
        m_students.openQuery(store::allStudentsQuery());
        m_settings.openQuery(store::settingsQuery());
        readStoredSettings(m_settings);
    }

    m_capture->initCaptureCanvas();
}

void DirectCaptureWindow::savePhotoDirect() {
    const QString name = ui->编辑框1->text();
    if (name.isEmpty()) {
        platform::prompts().showMessage(QStringLiteral("对不起，还未输入姓名"),
                                        platform::ButtonsOk | platform::IconWarning,
                                        QStringLiteral("错误信息"));
        ui->编辑框1->clear();
        return;
    }
    bool stored = false;
    {
        // Another program holding the database keeps the save waiting a few seconds.
        platform::BusyPointer busy;
        // A recordset that could not be opened with the window gets another chance.
        if (!m_students.isOpen() && m_database.isOpen())
            m_students.openQuery(store::allStudentsQuery());
        stored = m_students.lastRecord() && m_students.addRecord() &&
                 m_students.writeTextField(store::kNameField, name) &&
                 m_students.writeTextField(store::kClassField, ui->组合框1->currentText()) &&
                 m_students.writeBytesField(store::kPhotoField, ui->图片框1->shownPicture()) &&
                 m_students.updateRecord();
    }
    if (!stored) {
        const QString reason =
            m_students.lastError().isEmpty() ? m_database.lastError() : m_students.lastError();
        // Drop the row that was not stored, so that a later save does not store it after all,
        // without asking the database again (it may still be held by another program); the
        // name and the photo stay for another try.
        m_students.cancelUpdate();
        store::showStoreFailure(QStringLiteral("保存失败：学生“%1”没有存入数据库。").arg(name),
                                reason);
        return;
    }
    platform::prompts().showMessage(QStringLiteral("保存成功"), platform::ButtonsOk,
                                    QStringLiteral("文件信息"));
    ui->图片框1->setShownPicture({});
    ui->编辑框1->clear();
}

void DirectCaptureWindow::switchToRosterMode() {
    switchCaptureWindow(this, makeRosterCaptureWindow);
}

void DirectCaptureWindow::openDesignerFromDirect() {
    openToolWindow(makeCardDesignerWindow);
}

void DirectCaptureWindow::openRecordsFromDirect() {
    openToolWindow(makeRecordsWindow);
}

void DirectCaptureWindow::openSettingsFromDirect() {
    openToolWindow(makeSettingsWindow);
}

void DirectCaptureWindow::openCardSheetFromDirect() {
    openToolWindow(makeCardSheetWindow);
}

} // namespace app
