/*
 * Returns the folder where the program keeps its data. The program file's folder is used when the
 * user can write to it. Otherwise a per-user data folder is made and given copies of the starter
 * database and settings file. When that folder cannot be made either, the program file's folder is
 * used anyway.
 */
#include "app/program_folder.h"

#include "app/store/settings_file.h"
#include "app/store/student_database.h"
#include "platform/files.h"
#include "platform/windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString chooseProgramFolder() {
    const QString programFileFolder = platform::getProgramFolder();
    if (platform::isWritableFolder(programFileFolder))
        return programFileFolder;
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/veltrino");
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // falls back.
    if (!QDir().mkpath(dataFolder))
        return programFileFolder;
    for (const QString& name : {store::kDatabaseFileName, store::kSettingsFileName}) {
        const QString copy = dataFolder + QLatin1Char('/') + name;
        // An existing copy is never overwritten, so the user's stored data survives later starts.
        if (QFileInfo::exists(copy))
            continue;
        // The installed files may be read-only for everybody; the user's copies are the user's.
        if (QFile::copy(programFileFolder + QLatin1Char('/') + name, copy))
            QFile::setPermissions(copy,
                                  QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // Returned even when a copy failed; the missing file is simply absent from the data folder.
    return dataFolder;
}

} // namespace app
