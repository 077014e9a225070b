/*
 * Builds the settings window. It sets up the form and icon, places the window at 50,50, hides the
 * card group and connects its three buttons. Reading the settings waits for windowCreated.
 */
#include "app/settings/settings_window.h"

#include "app/assets.h"

#include "ui_settings_window.h"

namespace app {

SettingsWindow::SettingsWindow(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::SettingsWindow>()) {
    ui->setupUi(this);
    setWindowIcon(assets::programIcon());
    move(50, 50);
    // The card settings stay out of sight: no handler shows their group.
    ui->分组框1->hide();

    connect(ui->按钮2, &QPushButton::clicked, this, &SettingsWindow::rebuildDatabase);
    connect(ui->按钮3, &QPushButton::clicked, this, &SettingsWindow::changePassword);
    // The card save stays connected even though its group is never shown.
    connect(ui->按钮1, &QPushButton::clicked, this, &SettingsWindow::saveCardSettings);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::windowCreated() {
    initSettingsWindow();
}

} // namespace app
