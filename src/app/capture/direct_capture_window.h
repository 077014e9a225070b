#pragma once
// The start window and the window of the direct mode.
#include "platform/database.h"
#include "platform/windows.h"

class QComboBox;

namespace app {

class DirectCaptureWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit DirectCaptureWindow(QWidget* parent = nullptr);
    void windowCreated() override;

  private:
    QComboBox* m_classBox = nullptr;
    platform::Database m_database;
    platform::Recordset m_students;
    platform::Recordset m_settings;
};

} // namespace app
