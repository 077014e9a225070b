// The roster workbook on the spreadsheet engine: the engine's start (with a brand-new profile
// and with the kept profile), the read of a 2,000-row roster, and one row blanked and stored.
// Times are wall-clock (the work happens in the helper and its office); the office's resident
// memory is read from /proc, and the benchmark's own peak memory from getrusage.
#include "app/program_state.h"
#include "app/store/roster_workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace app::store;

namespace {

// 50 students per class, so the roster spans classes 1 to 40.
constexpr int kRosterRows = 2000;

// The office's resident memory in MiB (VmRSS).
double officeRssMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QList<RosterSheetContent> bigRoster() {
    // The first row is the header; the data rows follow.
    RosterSheetContent sheet{QStringLiteral("Sheet1"), {{"班级", "姓名", "编号", "备注"}}};
    for (int i = 0; i < kRosterRows; ++i) {
        // i = 0..49 gives class 1, and i = 1999 gives class 40.
        const int klass = i / 50 + 1;
        sheet.rows.append({QStringLiteral("七(%1)班").arg(klass), QStringLiteral("学生%1").arg(i),
                           20140700000.0 + klass * 1000 + i % 50, QStringLiteral("备注%1").arg(i)});
    }
    return {sheet};
}

// One engine and workbook are shared by the read and blank benchmarks; ready is true only when
// both succeed, and the && skips createWorkbook if the engine did not start.
struct Fixture {
    QTemporaryDir dir;
    RosterWorkbook engine;
    QString path;
    bool ready = false;
    Fixture() {
        path = dir.filePath(kRosterFileName);
        ready = engine.start().ok() && engine.createWorkbook(path, true, bigRoster()).ok();
    }
};

Fixture& fixture() {
    // Built on its first call, inside haveEngine after setHelperPath, so the shared engine starts
    // with that helper.
    static Fixture f;
    return f;
}

bool haveEngine(benchmark::State& state) {
#ifndef VELTRINO_ROSTER_HELPER
    state.SkipWithError("veltrino-roster was not built");
    return false;
#else
    RosterWorkbook::setHelperPath(QStringLiteral(VELTRINO_ROSTER_HELPER));
    if (!fixture().ready) {
        state.SkipWithError("LibreOffice is not installed or the roster could not be made");
        return false;
    }
    return true;
#endif
}

// arg 1: a brand-new profile (the office's first start on a machine); 0: the kept profile.
void BM_EngineStart(benchmark::State& state) {
    if (!haveEngine(state))
        return;
    // One folder per user id; removing its profile template and setup marker before a start makes
    // that start a first start.
    const QString root = QDir::tempPath() + QStringLiteral("/veltrino-roster-%1").arg(getuid());
    double rss = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            QDir(root + QStringLiteral("/profile-template")).removeRecursively();
            QFile::remove(root + QStringLiteral("/setup-version"));
            state.ResumeTiming();
        }
        // Each round starts a fresh engine; only start() is timed, while reading the memory and
        // shutting down happen with the timer paused.
        RosterWorkbook engine;
        if (!engine.start().ok()) {
            state.SkipWithError("the engine did not start");
            return;
        }
        state.PauseTiming();
        // The memory is read from the last round's engine before it shuts down.
        rss = officeRssMiB(engine.officePid());
        engine.shutDown();
        state.ResumeTiming();
    }
    state.counters["office_rss_MiB"] = rss;
    state.counters["peak_MiB"] = peakMiB();
}
// Real time is used because the work happens in other processes, which this process's CPU time
// would not count.
BENCHMARK(BM_EngineStart)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Read2000Rows(benchmark::State& state) {
    if (!haveEngine(state))
        return;
    QList<RosterSheetRow> rows;
    for (auto _ : state) {
        // rows is overwritten each round; sorting by class order is part of the timed work.
        if (!fixture().engine.readRows(fixture().path, &rows).ok()) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(rosterRowsByClassOrder(rows));
    }
    state.counters["rows"] = double(rows.size());
    state.counters["office_rss_MiB"] = officeRssMiB(fixture().engine.officePid());
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_Read2000Rows)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BlankAndStore(benchmark::State& state) {
    if (!haveEngine(state))
        return;
    int next = 0;
    for (auto _ : state) {
        // Each round blanks another student of the 2,000-row roster.
        const int i = next++;
        const int klass = i / 50 + 1;
        int row = -1;
        const RosterResult r = fixture().engine.blankRow(
            fixture().path, QStringLiteral("学生%1").arg(i),
            QString::number(qint64(20140700000.0 + klass * 1000 + i % 50)),
            QStringLiteral("七(%1)班").arg(klass), &row);
        // A result reported as ok with no row found still counts as a failure.
        if (!r.ok() || row < 0) {
            state.SkipWithError("blank failed");
            return;
        }
    }
    state.counters["office_rss_MiB"] = officeRssMiB(fixture().engine.officePid());
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_BlankAndStore)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // No window is shown, so a core application is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
