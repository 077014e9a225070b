#pragma once
// An ini file as the lines it is made of, each kept as the very bytes it has in the file, so
// that a write can change one line and leave every other byte as it was: comments, blank
// lines, lines the parser does not understand, line ends and encoding.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::ini {

// How a settings file was written, so that a write keeps it so: Windows programs read
// GB18030/GBK files and files that begin with a UTF-8 or UTF-16 byte order mark (Notepad's
// "UTF-8" and "Unicode"), with CR LF or LF line ends; a file edited by hand on Linux is UTF-8.
enum class Encoding { Gb18030, Utf8, Utf8WithoutMark, Utf16Le, Utf16Be };

struct Line {
    QByteArray bytes; // as in the file, line end included
    int endSize = 0;  // how many of those bytes are the line end (none on a last line without one)
    QString text;     // the line without its end
};

struct Lines {
    Encoding encoding = Encoding::Gb18030;
    QByteArray mark; // the byte order mark the file begins with, if any
    QList<Line> lines;
    bool crlf = false;    // the file ends its lines with CR LF
    bool hasZero = false; // no text file holds a zero character

    // A line of text in the file's encoding, ended the way the file ends its lines.
    Line makeLine(const QString& text) const;
    // Gives line a line end of the file's kind when it has none (a last line).
    void endLine(Line& line) const;
    // The whole file.
    QByteArray bytes() const;
};

Lines splitLines(const QByteArray& bytes);

} // namespace platform::ini
