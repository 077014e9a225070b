#include "platform/ini_file.h"

#include "platform/files.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <SimpleIni.h>

#include <string>

namespace platform {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// How a settings file was written, so that a write keeps it so: Windows programs read
// GB18030/GBK files and files that begin with a UTF-8 or UTF-16 byte order mark (Notepad's
// "UTF-8" and "Unicode"), with CR LF or LF line ends; a file edited by hand on Linux is UTF-8.
enum class IniEncoding { Gb18030, Utf8, Utf8WithoutMark, Utf16Le, Utf16Be };

struct DecodedIni {
    QByteArray utf8; // the text as UTF-8 for the parser
    IniEncoding encoding = IniEncoding::Gb18030;
    bool crlf = false;
    bool hasZero = false; // no text file holds a zero character; the parser stops at one
};

// True for a file in UTF-8 without a byte order mark, as Linux editors (and newer Notepads)
// save it: non-ASCII text that is valid UTF-8. Chinese text in GBK practically never is.
bool isPlainUtf8(const QByteArray& bytes) {
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return false; // the same bytes either way
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

DecodedIni decode(const QByteArray& bytes) {
    DecodedIni decoded;
    QString text;
    if (bytes.startsWith(kUtf8Bom)) {
        decoded.encoding = IniEncoding::Utf8;
        text = QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    } else if (bytes.startsWith(kUtf16LeBom)) {
        decoded.encoding = IniEncoding::Utf16Le;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(kUtf16LeBom.size()));
    } else if (bytes.startsWith(kUtf16BeBom)) {
        decoded.encoding = IniEncoding::Utf16Be;
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(kUtf16BeBom.size()));
    } else if (isPlainUtf8(bytes)) {
        decoded.encoding = IniEncoding::Utf8WithoutMark;
        text = QString::fromUtf8(bytes);
    } else {
        text = QStringDecoder("GB18030").decode(bytes);
    }
    decoded.crlf = text.contains(QLatin1String("\r\n"));
    decoded.hasZero = text.contains(QChar(u'\0'));
    decoded.utf8 = text.toUtf8();
    return decoded;
}

QByteArray encode(const std::string& utf8, const DecodedIni& like) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (like.crlf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    switch (like.encoding) {
    case IniEncoding::Utf8:
        return kUtf8Bom + text.toUtf8();
    case IniEncoding::Utf8WithoutMark:
        return text.toUtf8();
    case IniEncoding::Utf16Le:
        return kUtf16LeBom + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case IniEncoding::Utf16Be:
        return kUtf16BeBom + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case IniEncoding::Gb18030:
        break;
    }
    return QStringEncoder("GB18030").encode(text);
}

const UChar* u(const QString& s) {
    return reinterpret_cast<const UChar*>(s.utf16());
}

void configure(CSimpleIniW& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // key=value, as Windows writes it
}

} // namespace

QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue) {
    if (!QFile::exists(path))
        return defaultValue;
    const DecodedIni decoded = decode(readFileBytes(path));
    CSimpleIniW ini;
    configure(ini);
    if (ini.LoadData(decoded.utf8.constData(), static_cast<size_t>(decoded.utf8.size())) < 0)
        return defaultValue;
    const UChar* value = ini.GetValue(u(section), u(key), nullptr);
    if (!value)
        return defaultValue;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(value));
}

bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value, QString* error) {
    QString readError;
    const QByteArray bytes = readFileBytes(path, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    const DecodedIni decoded = decode(bytes);
    if (decoded.hasZero) {
        // What follows the zero would be lost by rewriting the file: leave it as it is.
        if (error)
            *error = QStringLiteral("设置文件“%1”含有非文本内容，未被改写").arg(path);
        return false;
    }
    CSimpleIniW ini;
    configure(ini);
    if (ini.LoadData(decoded.utf8.constData(), static_cast<size_t>(decoded.utf8.size())) < 0) {
        if (error)
            *error = QStringLiteral("无法读取设置文件");
        return false;
    }
    if (ini.SetValue(u(section), u(key), u(value)) < 0) {
        if (error)
            *error = QStringLiteral("无法写入设置项");
        return false;
    }
    std::string out;
    if (ini.Save(out, false) < 0) {
        if (error)
            *error = QStringLiteral("无法生成设置文件");
        return false;
    }
    return writeFileBytes(path, encode(out, decoded), error);
}

} // namespace platform
