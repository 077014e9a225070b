/*
 * Button handlers of the card sheet. Three handlers choose who is listed (all students, the class
 * in 组合框1, or a name or number search); each opens a query on m_students and lays out the grid.
 * The other handlers save the card cell size, copy the current cell's card into the program state
 * and paste it into another cell, and print or preview the grid under a job name built from the
 * title and m_listing. Each listing handler returns at once while m_layingOut is set, so a click
 * during a layout cannot start a second one over the first.
 */
#include "app/cards/card_sheet_window.h"

#include "app/program_state.h"
#include "app/store/settings_file.h"
#include "app/store/student_database.h"
#include "platform/picture_grid.h"
#include "platform/prompts.h"
#include "platform/text.h"

#include "ui_card_sheet_window.h"

namespace app {

void CardSheetWindow::showAllCards() {
    if (m_layingOut)
        return;
    m_students.openQuery(store::allStudentsQuery());
    layOutCardGrid();
    m_ui->标签1->setText(QStringLiteral("全部证件"));
    m_listing = QStringLiteral("全部证件");
}

void CardSheetWindow::findCardsOfClass() {
    if (m_layingOut)
        return;
    const QString className = m_ui->组合框1->currentText();
    m_students.openQuery(store::studentsOfClassQuery(className));
    m_ui->标签1->setText(className + QStringLiteral("的证件"));
    m_listing = className;
    layOutCardGrid();
}

void CardSheetWindow::findCardsByNameOrNumber() {
    if (m_layingOut)
        return;
    const QString searched = m_ui->编辑框1->text();
    m_students.openQuery(store::studentsByNumberOrNameQuery(searched));
    layOutCardGrid();
    m_ui->标签1->setText(QStringLiteral("个人证件"));
    // A blank search is named "个人证件"; otherwise the trimmed text is used, so " abc " lists as
    // "abc".
    m_listing = searched.trimmed().isEmpty() ? QStringLiteral("个人证件") : searched.trimmed();
}

namespace {
// The integer part of the box's number, limited from above; the box shows the limit when it
// was passed.
int limitedSize(QLineEdit* box, int limit) {
    const double value = platform::textToNumber(box->text());
    // With a limit of 400, "400.5" is over by 0.5, so the box is reset to "400" and 400 is
    // returned. "400.00000001" is within the 1e-7 tolerance and falls through to textToInteger.
    if (value - limit > 1e-7) {
        box->setText(platform::toText(limit));
        return limit;
    }
    return platform::textToInteger(box->text());
}
} // namespace

void CardSheetWindow::saveCardSize() {
    CardSize& size = programState().cardSize;
    size.width = limitedSize(m_ui->编辑框2, kMaxCardWidth);
    size.height = limitedSize(m_ui->编辑框3, kMaxCardHeight);
    QString error;
    // Height is written before width. The && skips the width write once the height write fails, so
    // error keeps the first failure's reason.
    bool saved =
        store::writeIntegerSetting(store::kSysSection, store::kCardHeightKey, size.height, &error);
    saved = saved && store::writeIntegerSetting(store::kSysSection, store::kCardWidthKey,
                                                size.width, &error);
    if (!saved)
        store::showStoreFailure(
            QStringLiteral("证件大小没有保存到“%1”。").arg(store::settingsFilePath()), error);
}

void CardSheetWindow::copyCard() {
    platform::PictureGrid* grid = m_ui->高级表格1;
    const platform::PictureBytes card =
        grid->cellPicture(grid->currentRow(), grid->currentColumn());
    // A cell without a card leaves the card copied before.
    if (!card.isEmpty())
        programState().copiedCard = card;
}

void CardSheetWindow::pasteCard() {
    platform::PictureGrid* grid = m_ui->高级表格1;
    // The current cell becomes a picture cell holding the copied card, replacing whatever it held.
    grid->setCell(grid->currentRow(), grid->currentColumn(), platform::PictureGrid::PictureCell,
                  programState().copiedCard);
}

QString CardSheetWindow::printJobName() const {
    return windowTitle() + QLatin1Char(' ') + m_listing;
}

void CardSheetWindow::printCardSheet() {
    m_ui->高级表格1->print(printJobName());
}

void CardSheetWindow::previewCardSheet() {
    m_ui->高级表格1->preview(printJobName());
}

} // namespace app
