/*
 * Runs the open-roster action: it asks before replacing an existing roster workbook, creates a new
 * one through createRosterWorkbook when needed and then opens the path with the desktop's program.
 * Each failure ends the action with a single warning, and nothing is opened after it.
 */
#include "app/store/roster_launch.h"

#include "app/store/roster_workbook.h"
#include "app/store/student_database.h"
#include "platform/prompts.h"

namespace app::store {

void launchRosterWorkbook() {
    platform::Prompts& prompts = platform::prompts();
    const QString path = rosterWorkbookPath();
    bool replace = false;
    if (rosterWorkbookExists()) {
        // Replacing the roster silently would lose every student still to be photographed;
        // an Enter pressed by habit, or Escape, keeps it.
        const int answer = prompts.showMessage(
            QStringLiteral("学生名单“%1”已经存在。\n\n要用一个新的空白名单替换它吗？"
                           "原来的名单会丢失。\n选“否”打开原来的名单。")
                .arg(path),
            platform::ButtonsYesNo | int(platform::DefaultSecondButton));
        // Only Yes replaces; No or any other answer keeps the existing roster and goes straight to
        // opening it.
        replace = answer == platform::AnswerYes;
    }
    // Existence is asked again here, so without a replace the roster is created only when it is
    // missing at this moment.
    if (replace || !rosterWorkbookExists()) {
        const RosterResult created = createRosterWorkbook(replace);
        // A missing engine gets the fixed engine message instead of a sentence built from a
        // reason.
        if (created.failure == RosterFailure::EngineMissing) {
            prompts.showMessage(kRosterEngineFailureMessage,
                                platform::ButtonsOk | platform::IconWarning);
            return;
        }
        if (!created.ok()) {
            showStoreFailure(QStringLiteral("新的学生名单没有建立。"), created.reason);
            return;
        }
    }
    // Reached after a successful create, or when the existing roster is kept.
    if (!prompts.openWithDesktop(path))
        prompts.showMessage(
            QStringLiteral("没有找到能打开学生名单的电子表格程序。名单在：%1").arg(path),
            platform::ButtonsOk | platform::IconWarning);
}

} // namespace app::store
