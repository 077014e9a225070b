/*
 * Builds the roster capture window at the same fixed size, place and background as the direct one,
 * with a three-column roster list added. It gives the window its own capture canvas over the
 * program-wide roster capture state. Every button, the list's row choice and each menu item are
 * connected to their handlers.
 */
#include "app/capture/roster_capture_window.h"

#include "app/assets.h"
#include "app/capture/capture_canvas.h"
#include "app/program_state.h"
#include "app/window_look.h"

#include "ui_roster_capture_window.h"

namespace app {

RosterCaptureWindow::RosterCaptureWindow(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::RosterCaptureWindow>()) {
    ui->setupUi(this);
    setFixedSize(956, 709);
    move(50, 50);
    setWindowIcon(assets::programIcon());

    // The same background as the direct capture window, so that a switch changes only what
    // differs between the modes.
    showWindowBackground(this);
    // Columns 0, 1 and 2 hold the class, the name and the number, in the order fillRosterList
    // writes them.
    ui->数据列表框->setColumnWidth(0, 80);
    ui->数据列表框->setColumnWidth(1, 70);
    ui->数据列表框->setColumnWidth(2, 150);

    m_capture = new CaptureCanvas({ui->画板1, ui->画板2, ui->画板3, ui->图片框1, ui->视频设备1},
                                  programState().rosterCaptureState, this);

    connect(ui->按钮1, &QPushButton::clicked, m_capture, &CaptureCanvas::takePhoto);
    connect(ui->按钮4, &QPushButton::clicked, m_capture, &CaptureCanvas::loadPicture);
    connect(ui->按钮2, &QPushButton::clicked, this, &RosterCaptureWindow::savePhotoRoster);
    connect(ui->按钮8, &QPushButton::clicked, this, &RosterCaptureWindow::switchToDirectMode);
    // 重加载excel and 全部显示 both reread every named row; only 按钮5 filters the roster by the class box.
    connect(ui->按钮3, &QPushButton::clicked, this, &RosterCaptureWindow::reloadRoster);
    connect(ui->按钮6, &QPushButton::clicked, this, &RosterCaptureWindow::showAllRosterRows);
    connect(ui->按钮5, &QPushButton::clicked, this, &RosterCaptureWindow::showRosterRowsOfClass);
    connect(ui->按钮7, &QPushButton::clicked, this, &RosterCaptureWindow::launchRosterWorkbook);
    // A chosen row fills the name and class boxes and the kept number through loadChosenRosterRow,
    // which does nothing while no row is selected.
    connect(ui->数据列表框, &platform::ListView::rowChosen, this,
            &RosterCaptureWindow::loadChosenRosterRow);
    connect(ui->证件设计, &QAction::triggered, this, &RosterCaptureWindow::openDesignerFromRoster);
    connect(ui->修改数据, &QAction::triggered, this, &RosterCaptureWindow::openRecordsFromRoster);
    connect(ui->证件设置, &QAction::triggered, this, &RosterCaptureWindow::openSettingsFromRoster);
    connect(ui->打印查看, &QAction::triggered, this, &RosterCaptureWindow::openCardSheetFromRoster);
}

RosterCaptureWindow::~RosterCaptureWindow() = default;

} // namespace app
