/*
 * Chooses the live video source description, trimming the blanks around each candidate before it
 * is used.
 */
#include "app/capture/video_source.h"

#include "app/store/settings_file.h"

#include <QtGlobal>

namespace app {

QString videoSourceSetting() {
    const QString fromEnvironment = qEnvironmentVariable(kVideoSourceVariable.toUtf8().constData());
    // A variable holding only spaces counts as unset, so the settings file is read instead.
    if (!fromEnvironment.trimmed().isEmpty())
        return fromEnvironment.trimmed();
    const QString fromFile =
        store::readSetting(store::kSysSection, kVideoSourceKey, kDefaultVideoSource).trimmed();
    return fromFile.isEmpty() ? kDefaultVideoSource : fromFile;
}

} // namespace app
