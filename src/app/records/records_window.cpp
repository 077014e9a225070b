/*
 * Sets up the records window and holds the listing steps its handlers share. On creation it fills
 * both class boxes, the start year and the class code. It then opens the database and the chosen
 * class's query, and fills the list from the recordset. A listing reads each record into the
 * program state's recordsStudent and appends a row carrying the id. Afterwards the recordset
 * returns to its first record, so the recordset and the detail boxes agree on row 0. Read failures
 * are told only while the database is open.
 */
#include "app/records/records_window.h"

#include "app/assets.h"
#include "app/program_state.h"
#include "app/records/class_code.h"
#include "app/records/student_number.h"
#include "app/store/student_database.h"
#include "app/window_look.h"
#include "platform/prompts.h"
#include "ui_records_window.h"

namespace app {

RecordsWindow::RecordsWindow(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::RecordsWindow>()) {
    ui->setupUi(this);
    setFixedSize(777, 513);
    setWindowIcon(assets::programIcon());
    // Column 0 holds the class, 1 the name and 2 the number, as fillStudentList writes them.
    ui->数据列表框->setColumnWidth(0, 80);
    ui->数据列表框->setColumnWidth(1, 70);
    ui->数据列表框->setColumnWidth(2, 150);

    // Choosing a row reopens the recordset on that student's id, so saves and deletes act on that
    // record.
    connect(ui->数据列表框, &platform::ListView::rowChosen, this,
            &RecordsWindow::loadChosenStudent);
    connect(ui->按钮1, &QPushButton::clicked, this, &RecordsWindow::selectPreviousStudent);
    connect(ui->按钮2, &QPushButton::clicked, this, &RecordsWindow::selectNextStudent);
    connect(ui->按钮3, &QPushButton::clicked, this, &RecordsWindow::deleteStudent);
    connect(ui->按钮4, &QPushButton::clicked, this, &RecordsWindow::saveStudentChanges);
    connect(ui->按钮5, &QPushButton::clicked, this, &RecordsWindow::findStudentsOfClass);
    connect(ui->按钮6, &QPushButton::clicked, this, &RecordsWindow::showAllStudents);
    connect(ui->按钮7, &QPushButton::clicked, this, &RecordsWindow::findStudentsByNumberOrName);
    connect(ui->按钮9, &QPushButton::clicked, this, &RecordsWindow::numberStudentsOfClass);
    connect(ui->按钮8, &QPushButton::clicked, this, &RecordsWindow::exportListedPhotos);
}

RecordsWindow::~RecordsWindow() = default;

void RecordsWindow::windowCreated() {
    initRecordsWindow();
}

void RecordsWindow::initRecordsWindow() {
    ProgramState& state = programState();
    // 1-2. Both class boxes hold the class list and show its first class.
    fillClassBox(ui->组合框1);
    fillClassBox(ui->组合框2);
    // 3. New numbers start with the stored start year, even an empty one.
    ui->编辑框2->setText(state.loadedSettings.startYear);
    // 4.
    writeClassCode();
    // 5-6.
    m_records.bind(m_database);
    const QString className = ui->组合框1->currentText();
    // When the database does not open, no query is tried.
    if (store::openStudentDatabase(m_database) &&
        !m_records.openQuery(store::studentsOfClassQuery(className)))
        reportReadFailure(m_records.lastError());
    // 7-9.
    ui->标签1->setText(className + QStringLiteral("数据"));
    fillStudentList();
    ui->数据列表框->selectRow(0);
    ui->数据列表框->scrollToRow(0);
    // The step buttons move from this index.
    state.studentListIndex = 0;
    // 10. The export folder; the export makes it when it is missing.
    const QString exportFolder = state.programFolder + QStringLiteral("/照片");
    ui->目录编辑框1->setPresetFolder(exportFolder);
    ui->目录编辑框1->setChosenFolder(exportFolder);
}

void RecordsWindow::writeClassCode() {
    // Derived from class box 1, so "七(1)班" gives "0701".
    ui->编辑框5->setText(classCodeOf(ui->组合框1->currentText()));
}

QString RecordsWindow::studentNumberOf(int position) const {
    // Uses the year and code boxes as they stand: "2014", "0701" and position 3 give
    // "20140701003".
    return app::studentNumberOf(ui->编辑框2->text(), ui->编辑框5->text(), position);
}

void RecordsWindow::fillStudentList() {
    ProgramState& state = programState();
    StudentFields& student = state.recordsStudent;
    platform::ListView* list = ui->数据列表框;
    m_records.firstRecord();
    // The first student is shown at once; an empty listing empties the detail boxes.
    readAndShowCurrentStudent();
    // Records are read in order while stepping, so row j is the j-th record.
    const int count = m_records.recordCount();
    for (int row = 0; row < count; ++row) {
        // recordsStudent is reused here. After the loop it holds the last record's texts and id,
        // but the first record's photo.
        m_records.readIntegerField(store::kIdField, student.id);
        m_records.readTextField(store::kNameField, student.name);
        m_records.readTextField(store::kNumberField, student.number);
        m_records.readTextField(store::kClassField, student.className);
        // The id becomes the row's item value, which loadChosenStudent and the export read back.
        list->appendRow(student.className, student.id);
        list->setCellText(row, 1, student.name);
        list->setCellText(row, 2, student.number);
        m_records.nextRecord();
    }
    // Back on the first record, which matches row 0 and the shown student.
    m_records.firstRecord();
}

void RecordsWindow::listStudents(const platform::SqlQuery& query, const QString& heading,
                                 bool rewriteClassCode) {
    ui->数据列表框->clearRows();
    // A failed query is reported, but the heading and listing steps still run.
    if (!m_records.openQuery(query))
        reportReadFailure(m_records.lastError());
    ui->标签1->setText(heading);
    fillStudentList();
    // Only the class listing rewrites the code, because the other listings have no single class.
    if (rewriteClassCode)
        writeClassCode();
    ui->数据列表框->selectRow(0);
    ui->数据列表框->scrollToRow(0);
    // Reset along with the selection so that stepping starts from row 0.
    programState().studentListIndex = 0;
}

void RecordsWindow::readAndShowCurrentStudent() {
    StudentFields& student = programState().recordsStudent;
    // The photo is read only here, never in the listing loop.
    m_records.readBytesField(store::kPhotoField, student.photo);
    m_records.readTextField(store::kNameField, student.name);
    m_records.readTextField(store::kNumberField, student.number);
    m_records.readTextField(store::kClassField, student.className);
    showStudent(student);
}

void RecordsWindow::showStudent(const StudentFields& student) {
    ui->图片框2->setShownPicture(student.photo);
    ui->编辑框1->setText(student.name);
    ui->组合框2->setCurrentText(student.className);
    ui->编辑框4->setText(student.number);
}

void RecordsWindow::clearShownStudent() {
    ui->图片框2->setShownPicture({});
    ui->编辑框1->setText({});
    ui->组合框2->setCurrentText({});
    ui->编辑框4->setText({});
}

void RecordsWindow::reportReadFailure(const QString& reason) {
    if (!m_database.isOpen())
        return;
    store::showStoreFailure(QStringLiteral("学生数据读取失败。"), reason);
}

} // namespace app
