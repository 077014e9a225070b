// The handlers of the records window that browse, search, correct and delete students.
#include "app/program_state.h"
#include "app/records/records_window.h"
#include "app/store/student_database.h"
#include "platform/busy_pointer.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "ui_records_window.h"

namespace app {

void RecordsWindow::loadChosenStudent() {
    platform::ListView* list = ui->数据列表框;
    const int row = list->selectedRow();
    if (row == -1)
        return;
    const qint64 id = list->rowItemValue(row).toLongLong();
    if (!m_records.openQuery(store::studentByIdQuery(id)))
        reportReadFailure(m_records.lastError());
    readAndShowCurrentStudent();
    programState().studentListIndex = list->selectedRow();
}

void RecordsWindow::selectPreviousStudent() {
    stepToStudent(-1);
}

void RecordsWindow::selectNextStudent() {
    stepToStudent(+1);
}

// Choosing the row loads its student (loadChosenStudent runs on the choice); the row beyond
// it comes into view so that the operator sees where the next step leads.
void RecordsWindow::stepToStudent(int direction) {
    platform::ListView* list = ui->数据列表框;
    int& index = programState().studentListIndex;
    list->selectRow(index);
    list->selectRow(list->selectedRow() + direction);
    list->scrollToRow(list->selectedRow() + direction);
    index = list->selectedRow();
}

void RecordsWindow::saveStudentChanges() {
    const QString name = ui->编辑框1->text();
    const QString className = ui->组合框2->currentText();
    const QString number = ui->编辑框4->text();
    if (m_records.isPastLastRecord()) {
        platform::prompts().showMessage(QStringLiteral("没有选中的学生，更改没有保存。"),
                                        platform::ButtonsOk | platform::IconWarning);
        return;
    }
    // The record the recordset stands on is the shown student's.
    bool stored = false;
    {
        // Another program holding the database keeps the save waiting a few seconds.
        platform::BusyPointer busy;
        stored = m_records.writeTextField(store::kNameField, name) &&
                 m_records.writeTextField(store::kClassField, className) &&
                 m_records.writeBytesField(store::kPhotoField, ui->图片框2->shownPicture()) &&
                 m_records.writeTextField(store::kNumberField, number) && m_records.updateRecord();
    }
    if (!stored) {
        const QString reason = m_database.isOpen() ? m_records.lastError() : m_database.lastError();
        // Drop the writes that were not taken, so that no later move stores half of them;
        // the recordset stays on the shown student without asking the database again.
        m_records.cancelUpdate();
        store::showStoreFailure(QStringLiteral("更改没有保存。"), reason);
        return;
    }
    platform::ListView* list = ui->数据列表框;
    list->setCellText(list->selectedRow(), 0, className);
    list->setCellText(list->selectedRow(), 1, name);
    list->setCellText(list->selectedRow(), 2, number);
    platform::prompts().showMessage(QStringLiteral("更改成功!"));
}

void RecordsWindow::deleteStudent() {
    if (m_records.recordCount() <= 0)
        return;
    if (platform::prompts().showMessage(QStringLiteral("是否确定删除!!"),
                                        platform::ButtonsOkCancel) != platform::AnswerOk)
        return;
    platform::ListView* list = ui->数据列表框;
    list->selectRow(programState().studentListIndex);
    const int k = list->selectedRow();
    // The record goes first: when the store refuses, the list keeps the row it still has.
    if (!m_records.deleteRecord() || !m_records.updateRecord()) {
        const QString reason = m_database.isOpen() ? m_records.lastError() : m_database.lastError();
        store::showStoreFailure(QStringLiteral("删除失败，学生记录仍然保留。"), reason);
        return;
    }
    list->deleteRow(k);
    list->selectRow(k);
    if (list->selectedRow() == -1)
        list->selectRow(0);
    if (list->selectedRow() == -1)
        clearShownStudent();
    else
        loadChosenStudent();
}

void RecordsWindow::findStudentsOfClass() {
    const QString className = ui->组合框1->currentText();
    listStudents(store::studentsOfClassQuery(className), className + QStringLiteral("数据"), true);
}

void RecordsWindow::showAllStudents() {
    listStudents(store::allStudentsQuery(), QStringLiteral("所有数据"), false);
}

void RecordsWindow::findStudentsByNumberOrName() {
    listStudents(store::studentsByNumberOrNameQuery(ui->编辑框3->text()),
                 QStringLiteral("个人数据"), false);
}

} // namespace app
