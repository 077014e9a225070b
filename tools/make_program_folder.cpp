// Lays out a ready program folder: a starter "学生信息.mdb" (tables "学生" and "设置" with its
// one row) and a starter "sys.ini" with a sample class list. An existing file is never touched.
//
// usage: veltrino_make_program_folder FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>

#include <cstdio>

namespace {

bool makeDatabase(const QString& path) {
    bool ok = true;
    {
        // The connection and its query live in this inner scope so both are destroyed before
        // removeDatabase below; Qt warns when a connection that is still in use is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("starter"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        // These run in order, so the INSERT depends on the 设置 table already existing. Its five
        // values fill the five 设置 columns by position.
        const char* statements[] = {
            "CREATE TABLE \"学生\" (id INTEGER PRIMARY KEY AUTOINCREMENT, \"姓名\" TEXT, "
            "\"编号\" TEXT, \"班级\" TEXT, \"照片\" BLOB)",
            "CREATE TABLE \"设置\" (\"名称\" TEXT, \"年1\" TEXT, \"年2\" TEXT, \"编号前缀\" TEXT, "
            "\"密码\" TEXT)",
            "INSERT INTO \"设置\" VALUES ('学生证', '2024', '2027', '', '926')",
        };
        QSqlQuery q(db);
        // Stops at the first failing statement and prints the driver's error text.
        for (const char* s : statements) {
            if (!q.exec(QString::fromUtf8(s))) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                ok = false;
                break;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("starter"));
    // A half-built file is deleted so that the next run does not see it and skip it through the
    // QFile::exists check in main.
    if (!ok)
        QFile::remove(path);
    return ok;
}

// Encodes the text as GB18030 rather than UTF-8. The class names are separated by full-width
// commas.
bool makeSettingsFile(const QString& path) {
    const QString text =
        QStringLiteral("[sys]\n班级=七(1)班，七(2)班，八(1)班，八(2)班，九(1)班\n");
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    QFile file(path);
    // Returns true only if the file opens and every encoded byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Exits with 2 on wrong usage and with 1 if the folder or either file cannot be made. Both files
// are still attempted when the first one fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    int rc = 0;
    const QString database = folder + QStringLiteral("/学生信息.mdb");
    if (!QFile::exists(database) && !makeDatabase(database)) {
        std::fprintf(stderr, "cannot create the starter database\n");
        rc = 1;
    }
    const QString settings = folder + QStringLiteral("/sys.ini");
    if (!QFile::exists(settings) && !makeSettingsFile(settings)) {
        std::fprintf(stderr, "cannot create the starter settings file\n");
        rc = 1;
    }
    return rc;
}
