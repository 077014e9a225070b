#pragma once
// The window of the roster mode: the students still to be photographed come from the roster
// workbook; the operator chooses one in the list, takes or loads a picture, places the crop
// frame and saves the photo with the roster's name, class and number. The saved student's row
// is blanked in the workbook and leaves the list.
#include "app/program_state.h"
#include "app/store/roster_workbook.h"
#include "platform/database.h"
#include "platform/windows.h"

#include <QList>

#include <memory>

namespace Ui {
class RosterCaptureWindow;
}

namespace app {

class CaptureCanvas;

class RosterCaptureWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit RosterCaptureWindow(QWidget* parent = nullptr);
    ~RosterCaptureWindow() override;

    void windowCreated() override { initRosterCaptureWindow(); }

    // The creation handler: class filter, video, database, the roster ordered by class with
    // its first row chosen, and the capture canvas on the default picture.
    void initRosterCaptureWindow();
    // "重加载excel" and "全部显示": every named row of the roster in sheet order.
    void reloadRoster();
    void showAllRosterRows();
    // "按班级显示": the named rows of the class filter's class.
    void showRosterRowsOfClass();
    // A row of the list chosen, by the operator or from code.
    void loadChosenRosterRow();
    // "保存": the student as a new record, then the roster row blanked and the next one chosen.
    void savePhotoRoster();
    // "切换输入模式": the direct capture window takes this window's place.
    void switchToDirectMode();
    // "打开excel": a new roster workbook opened in the desktop's spreadsheet program.
    void launchRosterWorkbook();

    // The menu items, each opening its tool window modally.
    void openDesignerFromRoster();
    void openRecordsFromRoster();
    void openSettingsFromRoster();
    void openCardSheetFromRoster();

    CaptureCanvas& captureCanvas() { return *m_capture; }

  private:
    // Empties the list, reads the roster into it, and chooses its first row.
    void showRoster(store::RosterQuery query);
    // The roster read: the rows of the query into the empty list (a failure is said, and
    // lists nothing).
    void readRosterIntoList(store::RosterQuery query);
    // Starts the spreadsheet engine unless it runs, with a note over the windows while it
    // starts; the failure of its start, if any.
    store::RosterResult startRosterEngine();
    // The roster read: the list, the two boxes (the first row) and rosterStudent (the last).
    void fillRosterList(const QList<RosterRow>& rows);
    // The boxes and rosterStudent's number from the chosen row (all empty without one).
    void takeChosenRow();

    std::unique_ptr<Ui::RosterCaptureWindow> ui;
    CaptureCanvas* m_capture = nullptr;
    platform::Database m_database;  // 数据库连接1
    platform::Recordset m_students; // 记录集: every student, open for the window's life
};

} // namespace app
