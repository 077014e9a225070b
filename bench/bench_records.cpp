// The records window on a school of 20,000 students (10 classes of 2,000, each with a 20 KB
// photo): opening it on one class (until the list is filled and row 0 shown), numbering that
// class and exporting its photos. Prints the peak memory (ru_maxrss) with each result.
#include "records_support.h"

#include "platform/list_view.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

// With 10 classes this gives 2,000 students per class, which is the row count BM_OpenOnClass
// expects.
constexpr int kStudents = 20000;
constexpr int kClasses = 10;
// Student i goes to class i % 10, so index 0 is 七(1)班 and index 9 is 九(3)班.
const QStringList kClassNames = {"七(1)班", "七(2)班", "七(3)班", "七(4)班", "八(1)班",
                                 "八(2)班", "八(3)班", "九(1)班", "九(2)班", "九(3)班"};

// ru_maxrss is a process-wide peak in KiB, so it includes the memory used to build the school.
double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A real JPEG of about 20 KB: a noisy head-photo sized picture.
QByteArray photoOfAbout20K(int seed) {
    // 900 random 3 x 3 squares over a plain hue give the JPEG coder detail; the size actually
    // reached is printed once the school is built.
    QImage image(170, 210, QImage::Format_RGB32);
    // The same seed always gives the same photo.
    QRandomGenerator random(seed);
    image.fill(QColor::fromHsv(seed * 37 % 360, 120, 200));
    QPainter painter(&image);
    for (int i = 0; i < 900; ++i)
        painter.fillRect(random.bounded(170), random.bounded(210), 3, 3,
                         QColor::fromRgb(random.generate()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The school, made once per run in a temporary program folder.
testing::ProgramFolder& school() {
    // A static local is built on the first call from any benchmark and kept until exit, so
    // whichever benchmark runs first pays for the building outside its timed loop.
    static std::unique_ptr<testing::ProgramFolder> folder = [] {
        auto f = std::make_unique<testing::ProgramFolder>();
        QList<QByteArray> photos;
        // Only 16 different photos are encoded; the database still stores 20,000 photo values,
        // reusing them by i % 16.
        for (int i = 0; i < 16; ++i)
            photos << photoOfAbout20K(i);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("school"));
            db.setDatabaseName(f->file(QStringLiteral("学生信息.mdb")));
            db.open();
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\", "
                                     "\"照片\") VALUES (?, ?, ?, ?)"));
            // The classes' students are interleaved, as a school that photographs class by
            // class over several days would have them.
            for (int i = 0; i < kStudents; ++i) {
                q.addBindValue(QStringLiteral("学生%1").arg(i));
                q.addBindValue(kClassNames[i % kClasses]);
                // Placeholder numbers; BM_NumberClass replaces the class's numbers.
                q.addBindValue(QStringLiteral("R%1").arg(i));
                q.addBindValue(photos[i % photos.size()]);
                q.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("school"));
        std::fprintf(stderr, "school: %d students, photos about %lld bytes each\n", kStudents,
                     static_cast<long long>(photos.first().size()));
        return f;
    }();
    return *folder;
}

void reportMemory(benchmark::State& state) {
    state.counters["peak_MiB"] = peakMemoryMiB();
}

void BM_OpenOnClass(benchmark::State& state) {
    school();
    for (auto _ : state) {
        // Only the construction is timed: that is opening the window until its list is filled. The
        // check and the destruction happen with the timer paused.
        auto window = std::make_unique<testing::RecordsWindowDriver>(kClassNames);
        state.PauseTiming();
        if (window->rowCount() != kStudents / kClasses || window->chosenRow() != 0)
            state.SkipWithError("the class was not listed");
        window.reset();
        state.ResumeTiming();
    }
    reportMemory(state);
}

void BM_NumberClass(benchmark::State& state) {
    school();
    testing::RecordsWindowDriver window(kClassNames);
    for (auto _ : state)
        window.click(QStringLiteral("按钮9"));
    // Row 1999 is the last of the class's 2,000 rows; its third column must hold exactly this
    // number after numbering.
    if (window.row(1999).at(2) != QStringLiteral("201407012000"))
        state.SkipWithError(qPrintable("numbering went wrong: " + window.row(1999).at(2)));
    reportMemory(state);
}

void BM_ExportClass(benchmark::State& state) {
    testing::ProgramFolder& folder = school();
    testing::RecordsWindowDriver window(kClassNames);
    for (auto _ : state)
        window.click(QStringLiteral("按钮8"));
    // value(0) gives an empty string when no message was shown, so a missing message also counts
    // as a failed export.
    if (folder.prompts().messageTexts().value(0) != QStringLiteral("导出成功"))
        state.SkipWithError("the export failed");
    reportMemory(state);
}

} // namespace

// Fixed iteration counts, because each round opens a whole class or works through all of its rows.
BENCHMARK(BM_OpenOnClass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NumberClass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportClass)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
