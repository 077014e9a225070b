#pragma once
// Driving the records window in tests: it is opened modeless on a program folder (a modal
// load would block the test), and its controls are found by their names.
#include "test_support.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace platform {
class ListView;
class PictureBox;
class Window;
} // namespace platform

namespace testing {

// A student as table "学生" holds it.
struct StoredStudent {
    bool exists = false;
    QString name;
    QString className;
    QString number;
    bool hasNumber = false; // false when "编号" has no value
    QByteArray photo;
};

StoredStudent storedStudent(const ProgramFolder& folder, qint64 id);
// Adds count students of one class in one transaction; their names are prefix + 1, 2, ...
void addStudents(const ProgramFolder& folder, const QString& className, int count,
                 const QString& prefix, const QByteArray& photo = {});

class RecordsWindowDriver {
  public:
    // Sets the class list and the start year as the start window would have, then opens the
    // window.
    explicit RecordsWindowDriver(const QStringList& classes = {QStringLiteral("七(1)班"),
                                                               QStringLiteral("七(2)班")},
                                 const QString& startYear = QStringLiteral("2014"));
    // Drives a records window that is loaded already (modally, from a menu, say) with the
    // program's own state; closing it ends that load.
    explicit RecordsWindowDriver(platform::Window* loadedWindow);
    ~RecordsWindowDriver();
    RecordsWindowDriver(const RecordsWindowDriver&) = delete;
    RecordsWindowDriver& operator=(const RecordsWindowDriver&) = delete;

    platform::Window* window() const { return m_window; }
    platform::ListView* list() const;
    platform::PictureBox* photoBox() const;
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QString heading() const;

    // A mouse click on a button of the window, by its name.
    void click(const QString& buttonName) const;
    // A mouse click on a list row.
    void clickRow(int row) const;
    // Replaces the text of a box of the window the way the operator does (replaceText).
    void type(const QString& boxName, const QString& text) const;
    // Chooses an entry of a combo box with the keyboard.
    void chooseComboItem(const QString& comboName, int index) const;

    int rowCount() const;
    // Class, name and number of a row.
    QStringList row(int row) const;
    qint64 rowId(int row) const;
    int chosenRow() const;
    // Photo, name, class and number the detail boxes show.
    QString shownName() const;
    QString shownClass() const;
    QString shownNumber() const;
    QByteArray shownPhoto() const;

  private:
    platform::Window* m_window = nullptr;
};

} // namespace testing
