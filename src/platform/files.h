#pragma once
// Whole-file reads and writes.
#include <QByteArray>
#include <QString>

namespace platform {

// The whole file; the empty byte block when it is missing or cannot be read
// (error, when given, then says why; it stays empty for a missing file).
QByteArray readFileBytes(const QString& path, QString* error = nullptr);

// Creates or replaces the file. The new content replaces the old one atomically, so a
// failed write never leaves a half-written file. False with a reason on failure.
bool writeFileBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// True when the running user can create files in folder. Tried with a real file, not read from
// the permission bits: they do not bind every user alike, and a disk may be read-only.
bool isWritableFolder(const QString& folder);

} // namespace platform
