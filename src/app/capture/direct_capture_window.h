#pragma once
// The start window and the window of the direct mode: choose a class, type a name, take a
// still or load a picture file, place the crop frame and save the photo as a new student.
#include "platform/database.h"
#include "platform/windows.h"

#include <memory>

namespace Ui {
class DirectCaptureWindow;
}

namespace app {

class CaptureCanvas;

class DirectCaptureWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit DirectCaptureWindow(QWidget* parent = nullptr);
    ~DirectCaptureWindow() override;

    void windowCreated() override { initDirectCaptureWindow(); }

    // The creation handler: program folder, class list, video, database, settings, and the
    // capture canvas on the default picture.
    void initDirectCaptureWindow();
    // "保存": the name, the class and the photo box's picture as a new student.
    void savePhotoDirect();
    // "切换输入模式": the roster capture window takes this window's place.
    void switchToRosterMode();

    // The menu items, each opening its tool window modally.
    void openDesignerFromDirect();
    void openRecordsFromDirect();
    void openSettingsFromDirect();
    void openCardSheetFromDirect();

    CaptureCanvas& captureCanvas() { return *m_capture; }

  private:
    std::unique_ptr<Ui::DirectCaptureWindow> ui;
    CaptureCanvas* m_capture = nullptr;
    platform::Database m_database;  // 数据库连接1
    platform::Recordset m_students; // 记录集: every student, open for the window's life
    platform::Recordset m_settings; // 记录集1: the settings row, read once
};

} // namespace app
