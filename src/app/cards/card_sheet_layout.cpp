#include "app/cards/card_sheet_window.h"

#include "app/program_state.h"
#include "app/store/student_database.h"
#include "platform/picture_grid.h"

#include "ui_card_sheet_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace app {

namespace {

// Reads the current record into the card student, in the order the fields are asked for.
void readCardStudent(platform::Recordset& students) {
    StudentFields& student = programState().cardStudent;
    student.name = students.textField(store::kNameField);
    student.className = students.textField(store::kClassField);
    student.photo = students.bytesField(store::kPhotoField);
    student.number = students.textField(store::kNumberField);
}

} // namespace

void CardSheetWindow::layOutCardGrid() {
    const CardSize size = programState().cardSize;
    platform::PictureGrid* grid = m_ui->高级表格1;
    const int records = m_students.recordCount();
    const int cardRows = records > 0 ? (records + 1) / 2 : 0;

    // Two cards a row in columns 1 and 3, a gap row between two card rows.
    grid->setRowCount(2 * cardRows - 1);
    grid->setColumnWidth(kFirstCardColumn, size.width);
    grid->setColumnWidth(kSecondCardColumn, size.width);
    grid->setColumnCellType(kFirstCardColumn, platform::PictureGrid::PictureCell);
    grid->setColumnCellType(kSecondCardColumn, platform::PictureGrid::PictureCell);
    if (cardRows == 0)
        return;

    // Hundreds of cards take a while: the operator sees how far the layout is, and the window
    // keeps painting. The progress cannot be cancelled, so the sheet always comes out whole.
    m_layingOut = true;
    QPointer<CardSheetWindow> alive(this);
    QPointer<QProgressDialog> progress;
    if (records >= kProgressFromCards) {
        progress =
            new QProgressDialog(QStringLiteral("正在排列证件……"), QString(), 0, records, this);
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setCancelButton(nullptr);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setValue(0);
    }

    int laidOut = 0;
    constexpr qint64 kEventInterval = 25; // milliseconds
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    auto layOutCard = [&](int row, int column) {
        readCardStudent(m_students);
        composeCard(m_template, m_canvases);
        grid->setCell(row, column, platform::PictureGrid::PictureCell, cardPicture(m_canvases));
        m_students.nextRecord();
        ++laidOut;
        // Events are let through between two cards often enough for the window and the bar
        // to keep painting, yet not after every card: a repaint costs about as much as a card.
        if (progress && alive && (sinceEvents.elapsed() >= kEventInterval || laidOut == records)) {
            progress->setValue(laidOut);
            QApplication::processEvents();
            sinceEvents.restart();
        }
    };
    for (int i = 0; i < cardRows && alive; ++i) {
        const int row = 2 * i;
        grid->setRowHeight(row, size.height);
        layOutCard(row, kFirstCardColumn);
        if (!alive || m_students.isPastLastRecord())
            break;
        layOutCard(row, kSecondCardColumn);
    }
    // The window may have gone while events ran; the dialog then went with it.
    delete progress.data();
    if (alive)
        m_layingOut = false;
}

} // namespace app
