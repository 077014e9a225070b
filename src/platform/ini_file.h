#pragma once
// Windows-style ini files: sections of key = value lines, names compared without regard to
// letter case, the file in the GB18030 code page (a superset of the GBK that Chinese Windows
// writes), or in UTF-8 or UTF-16 when it begins with their byte order mark, or in UTF-8 when
// its text is valid UTF-8 (as Linux editors save it). The file is edited by hand too: a write
// changes one line and keeps every other byte, the encoding and the line ends. Nothing is
// cached: every read goes to the file, every write goes to the file at once.
#include <QString>

namespace platform {

// The value of key in section (its first line, when the key stands twice); defaultValue when
// the file, the section or the key is missing.
QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue = {});

// Writes one key: changes the value on the key's own line, or adds the key after the last key of
// its section, or adds the section at the end of the file (created when missing). Every other
// line stays byte for byte as it was; of a key that stands twice, the first line is changed.
// False with a reason when the file cannot be read or written, or when it holds a zero
// character (no text file does: the file is something else and is left as it is).
bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value, QString* error = nullptr);

} // namespace platform
