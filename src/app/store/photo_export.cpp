#include "app/store/photo_export.h"

#include "app/store/student_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace app::store {

namespace {

const QString kPhotoSuffix = QStringLiteral(".jpg");

// Linux allows 255 bytes in a name; leave room for a "(n)" suffix and the temporary name
// under which a file is written before it replaces the old one.
constexpr int kMaxStemBytes = 200;

QString safeStem(const QString& stem) {
    QString safe;
    safe.reserve(stem.size());
    for (const QChar c : stem)
        safe += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) ? u'_' : c;
    // A name beginning with "." would be hidden in the operator's file browser.
    for (qsizetype i = 0; i < safe.size() && safe[i] == u'.'; ++i)
        safe[i] = u'_';
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    // Cut whole characters only (a surrogate pair stays together).
    while (safe.toUtf8().size() > kMaxStemBytes) {
        safe.chop(1);
        if (!safe.isEmpty() && safe.back().isHighSurrogate())
            safe.chop(1);
    }
    return safe;
}

// Writes the photo under a temporary name beside it and then puts it in place, so that a
// failed write leaves no half-written photo. An earlier export's file is removed before the
// new one takes its name: renaming onto an existing file makes the file system force the
// data to disk, which would make a class of thousands take seconds. An exported copy need not
// be durable at once; the photos stay in the database.
bool writePhotoFile(const QString& path, const QByteArray& bytes, QString& error) {
    const QString partial = path + QStringLiteral(".part");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        error = file.errorString();
    file.close();
    if (written) {
        const QByteArray target = QFile::encodeName(path);
        if (::unlink(target.constData()) != 0 && errno != ENOENT)
            error = QString::fromLocal8Bit(std::strerror(errno));
        else if (std::rename(QFile::encodeName(partial).constData(), target.constData()) == 0)
            return true;
        else
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    QFile::remove(partial);
    return false;
}

} // namespace

QString exportFileNameOf(const QString& className, const QString& name, const QString& number) {
    // The name always ends in ".jpg" and never begins with ".", so it is neither "." nor ".."
    // nor hidden.
    return safeStem(className + name + number) + kPhotoSuffix;
}

QString unusedExportFileName(const QString& fileName, QSet<QString>& used) {
    QString candidate = fileName;
    if (used.contains(candidate)) {
        const QString stem = fileName.chopped(kPhotoSuffix.size());
        for (int n = 2;; ++n) {
            candidate = stem + QStringLiteral("(%1)").arg(n) + kPhotoSuffix;
            if (!used.contains(candidate))
                break;
        }
    }
    used.insert(candidate);
    return candidate;
}

PhotoExportReport exportStudentPhotos(platform::Database& database, const QList<qint64>& ids,
                                      const QString& folder) {
    PhotoExportReport report;
    const QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath()) || !QFileInfo(dir.absolutePath()).isDir()) {
        report.folderError = QStringLiteral("无法建立文件夹“%1”").arg(folder);
        return report;
    }
    platform::Recordset student;
    student.bind(database);
    // One read transaction for the whole export instead of a lock per statement.
    const bool reading = database.transaction();
    QSet<QString> used;
    for (const qint64 id : ids) {
        QByteArray photo;
        QString name, number, className;
        bool ok = student.openQuery(studentByIdQuery(id));
        if (ok && student.isPastLastRecord()) {
            report.failures.append({{}, QStringLiteral("学生记录（id %1）已不存在").arg(id)});
            continue;
        }
        ok = ok && student.readBytesField(kPhotoField, photo);
        ok = ok && student.readTextField(kNameField, name);
        ok = ok && student.readTextField(kNumberField, number);
        ok = ok && student.readTextField(kClassField, className);
        if (!ok) {
            report.failures.append({{}, student.lastError()});
            continue;
        }
        const QString fileName =
            unusedExportFileName(exportFileNameOf(className, name, number), used);
        QString error;
        if (writePhotoFile(dir.filePath(fileName), photo, error))
            ++report.written;
        else
            report.failures.append({fileName, error});
    }
    if (reading)
        database.commit();
    return report;
}

} // namespace app::store
