/*
 * Test helpers for the records window and the student table. Two free functions read one student
 * by id and insert many students in a single transaction. RecordsWindowDriver either opens a
 * records window modelessly after setting the program state it needs, or adopts one that is
 * already loaded. It finds controls by object name, drives them with simulated mouse and keyboard
 * input, and reads back what the list and the detail boxes show. Its destructor closes and deletes
 * the window.
 */
#include "records_support.h"

#include "app/program_state.h"
#include "app/windows.h"
#include "platform/list_view.h"
#include "platform/picture_box.h"
#include "platform/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace testing {

namespace {

// Searches all descendants of the window by object name. A missing control aborts the process
// through qFatal instead of returning null.
template <typename T> T* child(QWidget* window, const QString& name) {
    T* widget = window->findChild<T*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

} // namespace

StoredStudent storedStudent(const ProgramFolder& folder, qint64 id) {
    StoredStudent s;
    // When no row has this id, exists stays false and every other field keeps its default.
    withStudentDatabase(folder, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT \"姓名\", \"班级\", \"编号\", \"照片\" FROM \"学生\" WHERE id = ?"));
        q.addBindValue(id);
        if (q.exec() && q.next()) {
            s.exists = true;
            s.name = q.value(0).toString();
            s.className = q.value(1).toString();
            // hasNumber is what tells SQL NULL apart from an empty string, because toString gives
            // empty text for both.
            s.hasNumber = !q.value(2).isNull();
            s.number = q.value(2).toString();
            s.photo = q.value(3).toByteArray();
        }
    });
    return s;
}

void addStudents(const ProgramFolder& folder, const QString& className, int count,
                 const QString& prefix, const QByteArray& photo) {
    withStudentDatabase(folder, [&](QSqlDatabase& db) {
        // All the inserts commit together. If one fails, qFatal ends the process before the
        // commit.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\", \"照片\") "
                                 "VALUES (?, ?, NULL, ?)"));
        for (int i = 1; i <= count; ++i) {
            // Names are the prefix plus a counter from 1: prefix "s" with count 3 gives s1, s2,
            // s3.
            q.addBindValue(prefix + QString::number(i));
            q.addBindValue(className);
            q.addBindValue(photo);
            if (!q.exec())
                qFatal("cannot add students");
        }
        db.commit();
    });
}

RecordsWindowDriver::RecordsWindowDriver(const QStringList& classes, const QString& startYear) {
    // The program state is written before the window is made, so the window's loading sees these
    // classes and this start year.
    app::programState().classList = classes;
    app::programState().loadedSettings.startYear = startYear;
    m_window = app::makeRecordsWindow();
    // A modeless load returns at once, leaving the window open for the test to drive.
    platform::loadWindowModeless(m_window);
}

RecordsWindowDriver::RecordsWindowDriver(platform::Window* loadedWindow) : m_window(loadedWindow) {
    // An adopted window must already be loaded; anything else aborts.
    if (!m_window || !m_window->isLoaded())
        qFatal("no loaded records window to drive");
}

RecordsWindowDriver::~RecordsWindowDriver() {
    // The window goes with its database connection before the test's folder is removed.
    QPointer<platform::Window> window = m_window;
    platform::closeWindow(m_window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window.data();
}

platform::ListView* RecordsWindowDriver::list() const {
    return child<platform::ListView>(m_window, QStringLiteral("数据列表框"));
}

platform::PictureBox* RecordsWindowDriver::photoBox() const {
    return child<platform::PictureBox>(m_window, QStringLiteral("图片框2"));
}

QLineEdit* RecordsWindowDriver::edit(const QString& name) const {
    return child<QLineEdit>(m_window, name);
}

QComboBox* RecordsWindowDriver::combo(const QString& name) const {
    return child<QComboBox>(m_window, name);
}

QString RecordsWindowDriver::heading() const {
    return child<QLabel>(m_window, QStringLiteral("标签1"))->text();
}

void RecordsWindowDriver::click(const QString& buttonName) const {
    auto* button = child<QAbstractButton>(m_window, buttonName);
    // The click lands at the centre of the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void RecordsWindowDriver::clickRow(int row) const {
    platform::ListView* view = list();
    QTreeWidgetItem* item = view->topLevelItem(row);
    if (!item)
        qFatal("no row %d", row);
    // Scrolling first puts the row's rectangle inside the visible viewport before the click is
    // aimed at it.
    view->scrollToItem(item);
    // The click goes to the viewport, the widget that receives mouse events for the items of the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

void RecordsWindowDriver::type(const QString& boxName, const QString& text) const {
    QWidget* box = m_window->findChild<QWidget*>(boxName);
    if (!box)
        qFatal("no box %s", qPrintable(boxName));
    replaceText(box, text);
}

void RecordsWindowDriver::chooseComboItem(const QString& comboName, int index) const {
    QComboBox* box = combo(comboName);
    box->setFocus();
    // Home, then down to the entry, as the operator does with the keyboard.
    QTest::keyClick(box, Qt::Key_Home, Qt::AltModifier);
    while (box->currentIndex() < index) {
        const int before = box->currentIndex();
        QTest::keyClick(box, Qt::Key_Down);
        if (box->currentIndex() == before)
            qFatal("cannot reach entry %d", index);
    }
    // Up presses cover an index that lies below where Home left the box.
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

int RecordsWindowDriver::rowCount() const {
    return list()->rowCount();
}

QStringList RecordsWindowDriver::row(int row) const {
    return {list()->cellText(row, 0), list()->cellText(row, 1), list()->cellText(row, 2)};
}

qint64 RecordsWindowDriver::rowId(int row) const {
    // The id is the row's item value as a number; a value that does not convert gives 0.
    return list()->rowItemValue(row).toLongLong();
}

int RecordsWindowDriver::chosenRow() const {
    return list()->selectedRow();
}

QString RecordsWindowDriver::shownName() const {
    return edit(QStringLiteral("编辑框1"))->text();
}

QString RecordsWindowDriver::shownClass() const {
    return combo(QStringLiteral("组合框2"))->currentText();
}

QString RecordsWindowDriver::shownNumber() const {
    return edit(QStringLiteral("编辑框4"))->text();
}

QByteArray RecordsWindowDriver::shownPhoto() const {
    return photoBox()->shownPicture();
}

} // namespace testing
