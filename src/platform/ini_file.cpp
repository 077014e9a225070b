#include "platform/ini_file.h"

#include "platform/files.h"
#include "platform/ini_lines.h"

#include <QFile>

#include <optional>

namespace platform {

namespace {

using ini::Line;
using ini::Lines;

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section that a "[name]" line opens.
std::optional<QString> sectionOf(const Line& line) {
    const QString text = line.text.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

// A "key=value" line; a comment, a blank line or a line without "=" is none.
struct KeyLine {
    QString key;
    qsizetype valueStart = 0; // where the value begins in the line's text
};

std::optional<KeyLine> keyLineOf(const Line& line) {
    const qsizetype equals = line.text.indexOf(QLatin1Char('='));
    if (equals < 0 || line.text.trimmed().startsWith(QLatin1Char(';')))
        return std::nullopt;
    qsizetype valueStart = equals + 1;
    while (valueStart < line.text.size() && line.text[valueStart].isSpace())
        ++valueStart;
    return KeyLine{line.text.left(equals).trimmed(), valueStart};
}

struct Found {
    qsizetype keyLine = -1;     // the first line of the key in a section of that name
    qsizetype section = -1;     // the first section of that name: its "[name]" line
    qsizetype lastKeyLine = -1; // the last key line of that first section
};

// The first occurrence of the key counts, as the profile functions of Windows read it.
Found find(const Lines& file, const QString& section, const QString& key) {
    Found found;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const Line& line = file.lines[i];
        if (const auto name = sectionOf(line)) {
            inSection = sameName(*name, section);
            inFirstSection = inSection && found.section < 0;
            if (inFirstSection)
                found.section = i;
            continue;
        }
        if (!inSection)
            continue;
        const auto keyLine = keyLineOf(line);
        if (!keyLine)
            continue;
        if (inFirstSection)
            found.lastKeyLine = i;
        if (found.keyLine < 0 && sameName(keyLine->key, key))
            found.keyLine = i;
    }
    return found;
}

void fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
}

} // namespace

QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue) {
    if (!QFile::exists(path))
        return defaultValue;
    const Lines file = ini::splitLines(readFileBytes(path));
    const Found found = find(file, section, key);
    if (found.keyLine < 0)
        return defaultValue;
    const Line& line = file.lines[found.keyLine];
    return line.text.mid(keyLineOf(line)->valueStart).trimmed();
}

bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value, QString* error) {
    QString readError;
    const QByteArray bytes = readFileBytes(path, &readError);
    if (!readError.isEmpty()) {
        fail(error, readError);
        return false;
    }
    Lines file = ini::splitLines(bytes);
    if (file.hasZero) {
        // A text file holds no zero character: this one is something else, leave it as it is.
        fail(error, QStringLiteral("设置文件“%1”含有非文本内容，未被改写").arg(path));
        return false;
    }
    const Found found = find(file, section, key);
    const QString newKeyLine = key + QLatin1Char('=') + value;
    if (found.keyLine >= 0) {
        // Only the value changes: the key as it is spelled there, the blanks around "=" and
        // the line's own end stay.
        Line& line = file.lines[found.keyLine];
        const QByteArray end = line.bytes.right(line.endSize);
        Line changed = file.makeLine(line.text.left(keyLineOf(line)->valueStart) + value);
        changed.bytes = changed.bytes.chopped(changed.endSize) + end;
        changed.endSize = line.endSize;
        line = changed;
    } else if (found.section >= 0) {
        // After the section's last key, so that blank lines and comments that stand before
        // the next section stay with it.
        const qsizetype after = found.lastKeyLine >= 0 ? found.lastKeyLine : found.section;
        file.endLine(file.lines[after]);
        file.lines.insert(after + 1, file.makeLine(newKeyLine));
    } else {
        if (!file.lines.isEmpty())
            file.endLine(file.lines.last());
        file.lines << file.makeLine(QLatin1Char('[') + section + QLatin1Char(']'))
                   << file.makeLine(newKeyLine);
    }
    return writeFileBytes(path, file.bytes(), error);
}

} // namespace platform
