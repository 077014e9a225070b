#pragma once
// The records window "数据修改": lists students (of a class, all of them, or those found by
// number or name), shows, corrects and deletes the chosen one, numbers a class and exports
// the photos of the listed students.
//
// Every handler leaves the window's recordset standing on the record of the student the
// detail boxes show, so that "保存更改" and "删除" always act on that student.
#include "platform/database.h"
#include "platform/windows.h"

#include <memory>

namespace Ui {
class RecordsWindow;
}

namespace app {

struct StudentFields;

class RecordsWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit RecordsWindow(QWidget* parent = nullptr);
    ~RecordsWindow() override;

    void windowCreated() override;

  private:
    // Window setup (records_window.cpp).
    void initRecordsWindow();
    void fillStudentList();
    // The listings after the first one: empty the list, open the query, set the heading,
    // fill the list, then choose row 0.
    void listStudents(const platform::SqlQuery& query, const QString& heading,
                      bool rewriteClassCode);
    void writeClassCode();
    QString studentNumberOf(int position) const;
    // Reads photo, name, number and class of the recordset's current record into
    // recordsStudent and shows them in the detail boxes.
    void readAndShowCurrentStudent();
    void showStudent(const StudentFields& student);
    void clearShownStudent();
    // Tells the operator that a read failed, unless the database is not open at all (which
    // was said once when the window opened).
    void reportReadFailure(const QString& reason);

    // Handlers (records_window_handlers.cpp, records_numbering.cpp, records_export.cpp).
    void loadChosenStudent();
    void selectPreviousStudent();
    void selectNextStudent();
    void stepToStudent(int direction);
    void saveStudentChanges();
    void deleteStudent();
    void findStudentsOfClass();
    void showAllStudents();
    void findStudentsByNumberOrName();
    void numberStudentsOfClass();
    bool storeClassNumbers(int count, QString& reason);
    void exportListedPhotos();

    std::unique_ptr<Ui::RecordsWindow> ui;
    platform::Database m_database; // 数据库连接1
    platform::Recordset m_records; // 记录集
};

} // namespace app
