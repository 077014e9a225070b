#pragma once
// The settings window: guards the change of the settings password and the rebuild of the
// student table with that password, and holds the card settings of table "设置" in a group
// that stays hidden.
#include "platform/database.h"
#include "platform/windows.h"

#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class SettingsWindow;
}

namespace app {

class SettingsWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit SettingsWindow(QWidget* parent = nullptr);
    ~SettingsWindow() override;

    void windowCreated() override;

    // The window's handlers (settings_window_handlers.cpp).
    void initSettingsWindow();
    void changePassword();
    void rebuildDatabase();
    void saveCardSettings();

  private:
    // True when storedPassword holds what "密码" holds; otherwise tells the operator why the
    // password could not be read, so that neither guarded operation goes on without it.
    bool passwordIsKnown();
    // A masked password entry; nullopt when the operator cancelled.
    std::optional<QString> askPassword(const QString& prompt);
    // Forgets the field writes of a failed update, so that no later update stores them too.
    void discardUnstoredWrites();

    std::unique_ptr<Ui::SettingsWindow> ui;
    platform::Database m_database;  // 数据库连接1
    platform::Recordset m_settings; // 记录集: the settings row
    bool m_passwordKnown = false;
    QString m_passwordReadError;
};

} // namespace app
