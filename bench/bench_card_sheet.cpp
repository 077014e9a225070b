// The card sheet of 1,000 students: laying out their cards, and printing the sheet to a PDF
// file, through the window's own buttons. Each student has a photo of about 20 KB; the card
// background is a 1024 x 707 picture. Reports time, the process's peak memory, pages and size.
//
//   ./build/bench/bench_card_sheet
#include "app/cards/card_sheet_window.h"
#include "app/program_state.h"
#include "platform/files.h"
#include "platform/picture_grid.h"
#include "platform/windows.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sys/resource.h>

namespace {

// Each benchmark checks against this count: addStudents inserts this many rows, and
// BM_PrintCardSheetToPdf lays the sheet out again unless cardCount already equals it.
constexpr int kStudents = 1000;
// A target, not a limit: photoQuality picks the JPEG quality whose sample comes nearest to this
// size, so real photos may be a little larger or smaller.
constexpr int kPhotoBytes = 20 * 1024;

// Shared by both benchmarks: setUp fills it once before any benchmark runs, and main closes and
// deletes it after the last one.
struct Fixture {
    testing::ProgramFolder* folder = nullptr;
    app::CardSheetWindow* window = nullptr;
};
Fixture fixture;

// ru_maxrss is the highest resident size since the process started, in KiB on Linux, so the result
// never falls and includes the memory used by setUp.
double peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A picture that looks like a photo to the JPEG coder: soft shapes and some grain.
QImage photoLike(int width, int height, int seed) {
    // RGB32 gives 4 bytes per pixel, so the grain loop below can treat each scan line as an array
    // of QRgb.
    QImage image(width, height, QImage::Format_RGB32);
    // Seeded with the student's index, so each student gets different grain and every run makes
    // the same pictures.
    QRandomGenerator random(static_cast<quint32>(seed));
    QLinearGradient gradient(0, 0, width, height);
    // Hues step by 37 and 53 degrees per seed, so neighbouring students get different colours; for
    // example, seed 1 goes from hue 37 to hue 53.
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 160, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(240, 200, 170));
    painter.setPen(Qt::NoPen);
    // The head-like oval covers the middle half of the width; for 170 x 210 that is an 85 x 115.5
    // ellipse starting at (42.5, 31.5).
    painter.drawEllipse(QRectF(width * 0.25, height * 0.15, width * 0.5, height * 0.55));
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The upper bound is exclusive, so grain runs from -28 to 28, and the clamps below
            // keep each channel within 0..255.
            const int grain = random.bounded(-28, 29);
            const QColor c(line[x]);
            line[x] =
                qRgb(std::clamp(c.red() + grain, 0, 255), std::clamp(c.green() + grain, 0, 255),
                     std::clamp(c.blue() + grain, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// The quality that brings a 170 x 210 photo nearest to 20 KB.
int photoQuality() {
    // Only one sample, with seed 1, is measured; the other seeds' photos are encoded at the same
    // quality and their sizes spread around it.
    const QImage sample = photoLike(170, 210, 1);
    int best = 90;
    // Tries qualities 40, 42, ... 100 and takes one only when it comes strictly nearer to the
    // target than the current best, so a tie keeps the earlier value.
    for (int quality = 40; quality <= 100; quality += 2)
        if (std::abs(jpeg(sample, quality).size() - kPhotoBytes) <
            std::abs(jpeg(sample, best).size() - kPhotoBytes))
            best = quality;
    return best;
}

void addStudents(const QString& databasePath) {
    const int quality = photoQuality();
    // The named connection "fill" keeps these inserts apart from any connection the window opens;
    // the insert needs the 学生 table to exist already in the folder's database, because nothing
    // here creates it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(databasePath);
    db.open();
    // All 1,000 inserts go into one transaction, so they are written to the file together at
    // commit.
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\", \"照片\") VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kStudents; ++i) {
        insert.addBindValue(QStringLiteral("学生%1").arg(i + 1));
        // Grade i/400+1 and class i/40%10+1 give 40 students per class; for example, i = 450 gives
        // 初2(2)班.
        insert.addBindValue(QStringLiteral("初%1(%2)班").arg(i / 400 + 1).arg(i / 40 % 10 + 1));
        // The number is 2014 followed by i+1 padded to 7 digits, so i = 0 gives 20140000001.
        insert.addBindValue(QStringLiteral("2014%1").arg(i + 1, 7, 10, QLatin1Char('0')));
        insert.addBindValue(jpeg(photoLike(170, 210, i), quality));
        insert.exec();
    }
    db.commit();
    db.close();
    // The handle is dropped before removeDatabase, because Qt warns when a connection that is
    // still referenced is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

void setUp() {
    fixture.folder = new testing::ProgramFolder;
    addStudents(fixture.folder->file(QStringLiteral("学生信息.mdb")));
    platform::writeFileBytes(fixture.folder->file(QStringLiteral("background")),
                             jpeg(photoLike(1024, 707, 4242), 90));
    // The first class has no student, so opening the window lays out nothing.
    app::programState().classList = {QStringLiteral("一(1)班")};
    // Made only after the database, the background file and the class list are in place; the same
    // window stays open for both benchmarks.
    fixture.window = new app::CardSheetWindow;
    platform::loadWindowModeless(fixture.window);
}

void click(const char* button) {
    QTest::mouseClick(fixture.window->findChild<QPushButton*>(QString::fromUtf8(button)),
                      Qt::LeftButton);
}

// Cards sit on every second grid row, in columns 1 and 3; a cell counts only when it shows a
// picture.
int cardCount() {
    platform::PictureGrid* grid = fixture.window->cardGrid();
    int cards = 0;
    for (int r = 0; r < grid->rowCount(); r += 2)
        for (int c : {1, 3})
            cards += grid->cellPicture(r, c).isEmpty() ? 0 : 1;
    return cards;
}

void BM_LayOutCardSheet(benchmark::State& state) {
    // Each iteration clicks the button again, so every round times a complete layout of all 1,000
    // cards.
    for (auto _ : state)
        click("按钮1"); // 全部显示
    state.counters["cards"] = cardCount();
    state.counters["peak_MB"] = peakMemoryMb();
}

void BM_PrintCardSheetToPdf(benchmark::State& state) {
    // When this benchmark runs alone, no layout has happened yet, so the sheet is laid out here,
    // before the timed loop.
    if (cardCount() != kStudents)
        click("按钮1");
    const QString pdf = fixture.folder->file(QStringLiteral("sheet.pdf"));
    for (auto _ : state) {
        // Each print click uses up one printer answer, so one is queued for each round; every
        // round writes the same file, so pdf_MB is the size from the last print.
        fixture.folder->prompts().printerAnswers.push_back(pdf);
        click("按钮3"); // 打印
    }
    state.counters["pdf_MB"] = QFileInfo(pdf).size() / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMemoryMb();
}

BENCHMARK(BM_LayOutCardSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintCardSheetToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    // Runs offscreen unless the caller has already chosen a Qt platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the data once, after the benchmark flags are parsed.
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::closeWindow(fixture.window);
    // Delivers the pending deferred delete, so the window is destroyed before the folder it uses
    // is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete fixture.folder;
    return 0;
}
