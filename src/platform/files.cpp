#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace platform {

QByteArray readFileBytes(const QString& path, QString* error) {
    if (error)
        error->clear();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError && error)
        *error = file.errorString();
    return bytes;
}

bool writeFileBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // A folder we may not write a temporary file into (but may write the file itself in)
    // still deserves a write.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool isWritableFolder(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open();
}

} // namespace platform
