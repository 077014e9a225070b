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

// The file's bytes as UTF-8 for the parser. A file that starts with a UTF-8 byte order mark
// is taken as UTF-8 (and written back so); every other file is GB18030.
struct DecodedIni {
    QByteArray utf8;
    bool wasUtf8 = false;
};

DecodedIni decode(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom))
        return {bytes.mid(kUtf8Bom.size()), true};
    QStringDecoder decoder("GB18030");
    const QString text = decoder.decode(bytes);
    return {text.toUtf8(), false};
}

QByteArray encode(const std::string& utf8, bool asUtf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (asUtf8)
        return kUtf8Bom + text.toUtf8();
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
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
    return writeFileBytes(path, encode(out, decoded.wasUtf8), error);
}

} // namespace platform
