/*
 * Builds the card sheet on the built-in card template and connects its eight buttons.
 * windowCreated then fills the class box and reads the stored card size into the program state and
 * the size boxes. It loads the stored template over the built-in one, opens the student database
 * read-only, and lays out the class first shown in 组合框1. The template and the size are both set
 * before that first layout, because layOutCardGrid sizes cells from programState().cardSize and
 * composeCard draws from m_template.
 */
#include "app/cards/card_sheet_window.h"

#include "app/assets.h"
#include "app/program_state.h"
#include "app/store/settings_file.h"
#include "app/store/student_database.h"
#include "app/window_look.h"
#include "platform/picture_grid.h"
#include "platform/text.h"

#include "ui_card_sheet_window.h"

namespace app {

CardSheetWindow::CardSheetWindow(QWidget* parent)
    : platform::Window(parent), m_ui(std::make_unique<Ui::CardSheetWindow>()),
      m_template(builtInCardTemplate()) {
    m_ui->setupUi(this);
    setWindowIcon(assets::programIcon());
    connect(m_ui->按钮1, &QPushButton::clicked, this, &CardSheetWindow::showAllCards);
    connect(m_ui->按钮7, &QPushButton::clicked, this, &CardSheetWindow::findCardsOfClass);
    connect(m_ui->按钮4, &QPushButton::clicked, this, &CardSheetWindow::findCardsByNameOrNumber);
    connect(m_ui->按钮5, &QPushButton::clicked, this, &CardSheetWindow::copyCard);
    connect(m_ui->按钮6, &QPushButton::clicked, this, &CardSheetWindow::pasteCard);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &CardSheetWindow::previewCardSheet);
    connect(m_ui->按钮3, &QPushButton::clicked, this, &CardSheetWindow::printCardSheet);
    connect(m_ui->按钮8, &QPushButton::clicked, this, &CardSheetWindow::saveCardSize);
}

CardSheetWindow::~CardSheetWindow() = default;

platform::PictureGrid* CardSheetWindow::cardGrid() const {
    return m_ui->高级表格1;
}

void CardSheetWindow::windowCreated() {
    initCardSheetWindow();
}

void CardSheetWindow::initCardSheetWindow() {
    ProgramState& state = programState();
    fillClassBox(m_ui->组合框1);

    // Height and width are read separately from the same section; each box shows the value just
    // read, so saveCardSize starts from what is stored.
    state.cardSize.height =
        store::readIntegerSetting(store::kSysSection, store::kCardHeightKey, 230);
    state.cardSize.width = store::readIntegerSetting(store::kSysSection, store::kCardWidthKey, 350);
    m_ui->编辑框2->setText(platform::toText(state.cardSize.width));
    m_ui->编辑框3->setText(platform::toText(state.cardSize.height));

    loadCardTemplate(m_template);

    // The recordset is bound to the database object before the database is opened and before any
    // query runs on it.
    m_students.bind(m_database);
    // The card sheet only reads students: a database that takes no changes serves it whole.
    store::openStudentDatabase(m_database, store::DatabaseUse::ReadOnly);

    // Same steps as findCardsOfClass, without its m_layingOut check.
    const QString className = m_ui->组合框1->currentText();
    m_students.openQuery(store::studentsOfClassQuery(className));
    layOutCardGrid();
    m_ui->标签1->setText(className + QStringLiteral("的证件"));
    m_listing = className;
}

} // namespace app
