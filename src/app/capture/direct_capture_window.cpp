/*
 * Builds the direct capture window at a fixed 956 x 709, placed at 50, 50, with the program icon
 * and the shared background. It puts a capture canvas over its picture controls, bound to the
 * program-wide direct capture state, and connects each button and menu item to the canvas or to
 * the window's own handlers. The database and the video start later, when windowCreated runs.
 */
#include "app/capture/direct_capture_window.h"

#include "app/assets.h"
#include "app/capture/capture_canvas.h"
#include "app/program_state.h"
#include "app/window_look.h"

#include "ui_direct_capture_window.h"

namespace app {

DirectCaptureWindow::DirectCaptureWindow(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::DirectCaptureWindow>()) {
    ui->setupUi(this);
    setFixedSize(956, 709);
    move(50, 50);
    setWindowIcon(assets::programIcon());

    showWindowBackground(this);

    // The canvas is a child of this window, so Qt deletes it with the window; its pan and frame
    // state stays in programState().
    m_capture = new CaptureCanvas({ui->画板1, ui->画板2, ui->画板3, ui->图片框1, ui->视频设备1},
                                  programState().directCaptureState, this);

    connect(ui->按钮1, &QPushButton::clicked, m_capture, &CaptureCanvas::takePhoto);
    connect(ui->按钮4, &QPushButton::clicked, m_capture, &CaptureCanvas::loadPicture);
    connect(ui->按钮2, &QPushButton::clicked, this, &DirectCaptureWindow::savePhotoDirect);
    connect(ui->按钮8, &QPushButton::clicked, this, &DirectCaptureWindow::switchToRosterMode);
    connect(ui->证件设计, &QAction::triggered, this, &DirectCaptureWindow::openDesignerFromDirect);
    connect(ui->修改数据, &QAction::triggered, this, &DirectCaptureWindow::openRecordsFromDirect);
    connect(ui->重置数据库, &QAction::triggered, this,
            &DirectCaptureWindow::openSettingsFromDirect);
    connect(ui->证件预览, &QAction::triggered, this, &DirectCaptureWindow::openCardSheetFromDirect);
}

DirectCaptureWindow::~DirectCaptureWindow() = default;

} // namespace app
