#pragma once
// Helpers that look inside SQLite files, for tests and benchmarks of the database layer.
#include <QByteArray>
#include <QString>

namespace testing {

// Overwrites every overflow page of the table's rows with junk. Large values (photos) lie
// mostly on such pages, short fields at the start of a row never do: afterwards the short
// fields still read, while any read of a large value fails ("database disk image is
// malformed"). Returns how many pages were destroyed, -1 when the file could not be changed.
int destroyOverflowPages(const QString& path, const QString& table);

// size bytes that do not compress, the same for the same seed.
QByteArray randomBytes(int size, quint32 seed);

} // namespace testing
