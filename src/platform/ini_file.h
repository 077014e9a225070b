#pragma once
// Windows-style ini files: sections of key = value lines, names compared without regard to
// letter case, the file in the GB18030 code page (a superset of the GBK that Chinese Windows
// writes), or in UTF-8 or UTF-16 when it begins with their byte order mark, or in UTF-8 when
// its text is valid UTF-8 (as Linux editors save it); a write keeps the file's encoding and
// line ends. Nothing is cached: every read goes to the file, every write
// goes to the file at once.
#include <QString>

namespace platform {

// The value of key in section; defaultValue when the file, the section or the key is missing.
QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue = {});

// Writes one key, creating the file and the section when needed; every other key is kept.
// False with a reason when the file cannot be read or written, or when it holds a zero
// character (no text file does; rewriting it would lose what follows).
bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value, QString* error = nullptr);

} // namespace platform
