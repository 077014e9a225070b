// "开始编号": the students of the chosen class get year + class code + place in the class, in
// the list and in table "学生" alike.
#include "app/program_state.h"
#include "app/records/records_window.h"
#include "app/store/student_database.h"
#include "platform/prompts.h"
#include "ui_records_window.h"

namespace app {

void RecordsWindow::numberStudentsOfClass() {
    // Lists the class in query order, rewrites the class code from the chosen class and
    // chooses row 0.
    findStudentsOfClass();
    platform::ListView* list = ui->数据列表框;
    const int count = list->rowCount();
    QString reason;
    if (!storeClassNumbers(count, reason)) {
        store::showStoreFailure(QStringLiteral("编号没有保存，学生的编号保持原样。"), reason);
        // Back on row 0's student, as after the listing.
        loadChosenStudent();
        return;
    }
    for (int row = 0; row < count; ++row)
        list->setCellText(row, 2, studentNumberOf(row + 1));
    // Row 0's student was shown before its number changed: show the stored one, so that a
    // later "保存更改" does not put the old number back.
    loadChosenStudent();
}

// The class query runs again unchanged, so its j-th record is the list's j-th row. All the
// numbers are stored together or none is.
bool RecordsWindow::storeClassNumbers(int count, QString& reason) {
    if (!m_database.isOpen()) {
        reason = m_database.lastError();
        return false;
    }
    if (!m_records.openQuery(store::studentsOfClassQuery(ui->组合框1->currentText()))) {
        reason = m_records.lastError();
        return false;
    }
    if (!m_database.transaction()) {
        reason = m_database.lastError();
        return false;
    }
    bool ok = true;
    for (int j = 1; ok && j <= count; ++j)
        ok = m_records.writeTextField(store::kNumberField, studentNumberOf(j)) &&
             m_records.nextRecord();
    ok = ok && m_records.updateRecord() && m_records.firstRecord();
    if (!ok)
        reason = m_records.lastError();
    if (ok && !m_database.commit()) {
        ok = false;
        reason = m_database.lastError();
    }
    if (!ok)
        m_database.rollback();
    return ok;
}

} // namespace app
