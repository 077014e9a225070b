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

} // namespace platform
