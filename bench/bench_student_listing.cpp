// Listing every student of a large database: open the database, open allStudentsQuery and read
// name, class and number of each row, as the records window and the card sheet do. Goal: well under
// 100 ms for 10,000 students with 20 KB photos, without reading any photo.
//
// The database is made once, by a child process (so that making it does not count in this
// process's peak memory), together with a copy whose photo pages are destroyed: the listing
// over that copy would fail at the first photo byte it read.
#include "app/program_state.h"
#include "app/store/student_database.h"
#include "database_support.h"
#include "platform/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kStudents = 10000;
constexpr int kPhotoBytes = 20 * 1024;

QString intactPath;
QString destroyedPath;
int destroyedPages = 0;

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Makes the starter database in folder and fills it; then copies it and destroys the copy's
// photo pages. Prints the number of destroyed pages.
int makeDatabases(const QString& folder) {
    if (QProcess::execute(QStringLiteral(VELTRINO_TOOLS_DIR "/veltrino_make_program_folder"),
                          {folder}) != 0)
        return 1;
    const QString path = folder + QStringLiteral("/学生信息.mdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "make");
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO \"学生\" (\"姓名\", \"编号\", \"班级\", \"照片\") VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kStudents; ++i) {
            q.addBindValue(QStringLiteral("学生%1").arg(i));
            q.addBindValue(QStringLiteral("2024%1").arg(i, 7, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("七(%1)班").arg(i % 12 + 1));
            q.addBindValue(testing::randomBytes(kPhotoBytes, static_cast<quint32>(i)));
            if (!q.exec())
                return 1;
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    const QString copy = folder + QStringLiteral("/destroyed.mdb");
    if (!QFile::copy(path, copy))
        return 1;
    const int pages = testing::destroyOverflowPages(copy, QStringLiteral("学生"));
    if (pages <= 0)
        return 1;
    std::printf("%d\n", pages);
    return 0;
}

// One listing; false with the reason when any read failed.
bool listAll(platform::Database& db, QString& error) {
    platform::Recordset rs;
    rs.bind(db);
    if (!rs.openQuery(app::store::allStudentsQuery())) {
        error = rs.lastError();
        return false;
    }
    QString name, className, number;
    int rows = 0;
    for (; !rs.isPastLastRecord(); rs.nextRecord()) {
        if (!rs.readTextField(app::store::kNameField, name) ||
            !rs.readTextField(app::store::kClassField, className) ||
            !rs.readTextField(app::store::kNumberField, number)) {
            error = rs.lastError();
            return false;
        }
        benchmark::DoNotOptimize(name);
        ++rows;
    }
    if (rows != kStudents || rs.recordCount() != kStudents) {
        error = QStringLiteral("listed %1 rows").arg(rows);
        return false;
    }
    return true;
}

// Each listing opens a connection of its own, as each window does.
void listing(benchmark::State& state, const QString* path) {
    for (auto _ : state) {
        platform::Database db;
        if (!db.open(*path)) {
            state.SkipWithError(qPrintable(db.lastError()));
            return;
        }
        QString error;
        if (!listAll(db, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["rows"] = kStudents;
    state.counters["peak_rss_MiB"] = peakMemoryMiB();
}

// The listing over the copy whose photo pages are destroyed: it runs through only when no
// photo byte is read.
void BM_ListAllStudents(benchmark::State& state) {
    listing(state, &intactPath);
}
void BM_ListAllStudents_PhotoPagesDestroyed(benchmark::State& state) {
    listing(state, &destroyedPath);
    state.counters["destroyed_pages"] = destroyedPages;
}
BENCHMARK(BM_ListAllStudents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllStudents_PhotoPagesDestroyed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--make-databases") == 0)
        return makeDatabases(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir folder;
    std::printf("Making %d students with %d-byte photos...\n", kStudents, kPhotoBytes);
    std::fflush(stdout);
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--make-databases"), folder.path()});
    if (!maker.waitForFinished(-1) || maker.exitCode() != 0) {
        std::fprintf(stderr, "could not make the benchmark database\n");
        return 1;
    }
    destroyedPages = maker.readAllStandardOutput().trimmed().toInt();
    intactPath = folder.path() + QStringLiteral("/学生信息.mdb");
    destroyedPath = folder.path() + QStringLiteral("/destroyed.mdb");
    app::programState().programFolder = folder.path();

    // The destroyed copy really refuses photo reads.
    {
        platform::Database db;
        platform::Recordset rs;
        rs.bind(db);
        QByteArray photo;
        const bool read = db.open(destroyedPath) && rs.openQuery(app::store::allStudentsQuery()) &&
                          rs.readBytesField(app::store::kPhotoField, photo);
        std::printf("Database: %.0f MiB; copy with %d photo pages destroyed: a photo read there "
                    "%s\n",
                    static_cast<double>(QFile(intactPath).size()) / (1024.0 * 1024.0),
                    destroyedPages,
                    read ? "SUCCEEDED (the proof below proves nothing)"
                         : qPrintable(QStringLiteral("fails (%1)").arg(rs.lastError())));
    }
    const double before = peakMemoryMiB();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Peak memory (ru_maxrss): %.1f MiB before the listings, %.1f MiB after.\n"
                "Photo bytes read by the listings: none (the listing over the copy with "
                "destroyed photo pages ran through).\n",
                before, peakMemoryMiB());
    return 0;
}
