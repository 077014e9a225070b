/*
 * Starts and runs the program, and reads its class list and card settings into the shared program
 * state. startProgram registers releaseProgramState as the exit routine before the start window is
 * shown and returns the message loop's exit code.
 */
#include "app/start.h"

#include "app/program_state.h"
#include "app/store/settings_file.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace app {

int startProgram(const std::function<platform::Window*()>& startWindow) {
    initClassList();
    platform::registerExitRoutine(releaseProgramState);
    platform::loadWindowModeless(startWindow());
    return platform::runMessageLoop();
}

QStringList classNamesOf(const QString& storedValue) {
    return platform::splitText(storedValue, QStringLiteral("，"));
}

void readClassList() {
    const QString value =
        platform::readIniValue(store::settingsFilePath(), store::kSysSection, store::kClassListKey);
    programState().classList = classNamesOf(value);
}

bool readStoredSettings(platform::Recordset& settings) {
    LoadedSettings& s = programState().loadedSettings;
    // Each later read runs even after an earlier one failed, because the call stands before && ok;
    // so every readable field is still copied and ok stays false from the first failure.
    bool ok = settings.readTextField(QStringLiteral("名称"), s.cardName);
    ok = settings.readTextField(QStringLiteral("年1"), s.startYear) && ok;
    ok = settings.readTextField(QStringLiteral("年2"), s.endYear) && ok;
    ok = settings.readTextField(QStringLiteral("编号前缀"), s.numberPrefix) && ok;
    return ok;
}

} // namespace app
