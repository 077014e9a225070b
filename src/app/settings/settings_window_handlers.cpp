// The handlers of the settings window.
#include "app/program_state.h"
#include "app/settings/password.h"
#include "app/settings/settings_window.h"
#include "app/store/student_database.h"
#include "platform/busy_pointer.h"
#include "platform/prompts.h"

#include "ui_settings_window.h"

namespace app {

namespace {

const QString kWrongPassword = QStringLiteral("密码不正确，不能执行此操作！！");
const QString kEntriesDiffer = QStringLiteral("两次密码不一致，不能执行此操作！！");
const QString kPasswordChanged = QStringLiteral("密码修改成功！");
const QString kDatabaseRebuilt = QStringLiteral("重建数据库成功！");

// An information message with only an OK button and an empty title text, used for each success of
// the handlers below.
void tell(const QString& text) {
    platform::prompts().showMessage(text, platform::ButtonsOk, QString());
}

// A refusal or a failure.
void warn(const QString& text) {
    platform::prompts().showMessage(text, platform::ButtonsOk | platform::IconWarning, QString());
}

// Drops table "学生" and creates it again empty, in one transaction: either the empty table
// stands afterwards or the old one is untouched. False with the reason when it did not happen.
bool rebuildStudentTable(platform::Database& database, QString& reason) {
    // No statement runs unless a transaction was begun, so the drop can never stand alone without
    // the create that follows it.
    if (!database.transaction()) {
        reason = database.lastError();
        return false;
    }
    // The && chain stops at the first failing step: a failed drop never runs the create, and the
    // commit is tried only after both statements succeeded.
    if (database.execute(store::dropStudentTable()) &&
        database.execute(store::createStudentTable()) && database.commit())
        return true;
    // Read before the rollback so that the reason given back is the one left by the step that
    // failed.
    reason = database.lastError();
    database.rollback();
    return false;
}

} // namespace

// Reads the stored password into the program state and fills the four card boxes each time it
// runs. Any failure on the way (database not opened, settings query not opened, field not read) is
// kept in m_passwordReadError and leaves m_passwordKnown false, which makes both password-guarded
// actions refuse later.
void SettingsWindow::initSettingsWindow() {
    ProgramState& state = programState();
    m_settings.bind(m_database);
    // Reset on every call so that a password known from an earlier run does not outlive a failed
    // read now.
    m_passwordKnown = false;
    m_passwordReadError.clear();
    if (!store::openStudentDatabase(m_database)) {
        m_passwordReadError = m_database.lastError();
    } else if (!m_settings.openQuery(store::settingsQuery()) ||
               !m_settings.readTextField(store::kPasswordField, state.storedPassword)) {
        m_passwordReadError = m_settings.lastError();
    } else {
        m_passwordKnown = true;
    }
    // Cleared on every failure, so storedPassword never keeps an earlier value while
    // m_passwordKnown is false.
    if (!m_passwordKnown)
        state.storedPassword.clear();

    // The boxes show what the program holds, not the row just opened.
    const LoadedSettings& settings = state.loadedSettings;
    ui->编辑框1->setText(settings.cardName);
    ui->编辑框2->setText(settings.startYear);
    ui->编辑框3->setText(settings.endYear);
    ui->编辑框4->setText(settings.numberPrefix);
}

// Asks for the old password, the new one and its confirmation, and stops without a message
// whenever a prompt is cancelled. Only the hash of the new password is written, and
// state.storedPassword changes only after the row was updated, so program and database agree on
// success.
void SettingsWindow::changePassword() {
    if (!passwordIsKnown())
        return;
    ProgramState& state = programState();
    const std::optional<QString> oldEntry = askPassword(QStringLiteral("请输入旧密码"));
    if (!oldEntry)
        return;
    if (!passwordMatches(*oldEntry, state.storedPassword)) {
        warn(kWrongPassword);
        return;
    }
    const std::optional<QString> newEntry = askPassword(QStringLiteral("请输入新密码"));
    if (!newEntry)
        return;
    const std::optional<QString> confirmation = askPassword(QStringLiteral("请确认新密码"));
    if (!confirmation)
        return;
    // Example: entries "abc" and "abd" stop here, and nothing is hashed or written.
    if (*confirmation != *newEntry) {
        warn(kEntriesDiffer);
        return;
    }

    const std::optional<QString> hash = hashPassword(*confirmation);
    if (!hash) {
        warn(QStringLiteral("无法为新密码生成加密形式，密码没有修改。"));
        return;
    }
    bool stored = false;
    {
        // The busy pointer lives only for the write and the update; it ends at the closing brace,
        // before any message box is shown.
        platform::BusyPointer busy;
        stored =
            m_settings.writeTextField(store::kPasswordField, *hash) && m_settings.updateRecord();
    }
    if (!stored) {
        // Taken before discardUnstoredWrites, which cancels the pending update on the same
        // recordset.
        const QString reason = m_settings.lastError();
        discardUnstoredWrites();
        warn(store::storeFailureMessage(QStringLiteral("新密码没有存入数据库，密码没有修改。"),
                                        reason));
        return;
    }
    // Set only after updateRecord succeeded, so a later check in the same window compares against
    // what the row now holds.
    state.storedPassword = *hash;
    tell(kPasswordChanged);
}

void SettingsWindow::rebuildDatabase() {
    if (!passwordIsKnown())
        return;
    const std::optional<QString> entry = askPassword(QStringLiteral("请输入密码"));
    if (!entry)
        return;
    if (!passwordMatches(*entry, programState().storedPassword)) {
        warn(kWrongPassword);
        return;
    }
    QString reason;
    if (!rebuildStudentTable(m_database, reason)) {
        warn(store::storeFailureMessage(QStringLiteral("重建数据库失败，原来的学生数据没有改变。"),
                                        reason));
        return;
    }
    tell(kDatabaseRebuilt);
}

// Writes the four box texts as one row update and, only when it stood, copies them into
// loadedSettings and closes the window.
void SettingsWindow::saveCardSettings() {
    LoadedSettings entered;
    entered.cardName = ui->编辑框1->text();
    entered.startYear = ui->编辑框2->text();
    entered.endYear = ui->编辑框3->text();
    entered.numberPrefix = ui->编辑框4->text();
    bool stored = false;
    {
        platform::BusyPointer busy;
        // The chain stops at the first failed write, so updateRecord runs only when all four
        // fields were written.
        stored = m_settings.writeTextField(store::kCardNameField, entered.cardName) &&
                 m_settings.writeTextField(store::kStartYearField, entered.startYear) &&
                 m_settings.writeTextField(store::kEndYearField, entered.endYear) &&
                 m_settings.writeTextField(store::kNumberPrefixField, entered.numberPrefix) &&
                 m_settings.updateRecord();
    }
    if (!stored) {
        // The window stays open and the program keeps the settings that the row still holds.
        const QString reason = m_settings.lastError();
        discardUnstoredWrites();
        warn(store::storeFailureMessage(QStringLiteral("证件设置没有存入数据库。"), reason));
        return;
    }
    programState().loadedSettings = entered;
    platform::closeWindow(this);
}

// The shared guard of both password actions: true when initSettingsWindow read the password;
// otherwise the operator is told why, with the reason kept from that read.
bool SettingsWindow::passwordIsKnown() {
    if (m_passwordKnown)
        return true;
    warn(store::storeFailureMessage(QStringLiteral("无法从数据库读取密码，不能执行此操作！！"),
                                    m_passwordReadError));
    return false;
}

std::optional<QString> SettingsWindow::askPassword(const QString& prompt) {
    // Callers treat an empty result as a cancel and stop without any message.
    return platform::prompts().askText(prompt, QString(), true, QString());
}

void SettingsWindow::discardUnstoredWrites() {
    // Without asking the database again: another program may still hold it.
    m_settings.cancelUpdate();
}

} // namespace app
