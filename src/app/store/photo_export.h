#pragma once
// The photo export: the stored photo of each given student written, byte for byte, into a
// folder as class + name + number + ".jpg". The folder is made when it is missing; characters
// that cannot stand in a file name are replaced in the file name only, so no file leaves the
// folder; a name already used in the same export gets "(2)", "(3)", ... so that no photo of
// the export overwrites another. Every file that could not be written is reported.
#include "platform/database.h"

#include <QList>
#include <QSet>
#include <QString>

namespace app::store {

struct PhotoExportFailure {
    QString fileName; // the file's name in the folder (empty when the student was not found)
    QString reason;
};

struct PhotoExportReport {
    int written = 0;
    QList<PhotoExportFailure> failures;
    // Set when the folder itself could not be made; then nothing was written.
    QString folderError;

    bool isComplete() const { return failures.isEmpty() && folderError.isEmpty(); }
};

// class + name + number + ".jpg", with "/", "\", control characters and leading dots replaced
// by "_" (an empty stem too), and the name kept short enough for the file system.
QString exportFileNameOf(const QString& className, const QString& name, const QString& number);

// fileName itself when it is not in used, else the first of "stem(2).jpg", "stem(3).jpg", ...
// that is not; the name given back is added to used.
QString unusedExportFileName(const QString& fileName, QSet<QString>& used);

// Writes the photos of the students with these ids, in this order, into folder. The students
// are read through a recordset of the export's own on database, so the callers' recordsets
// stay where they stand.
PhotoExportReport exportStudentPhotos(platform::Database& database, const QList<qint64>& ids,
                                      const QString& folder);

} // namespace app::store
