// How fast the capture canvas follows the mouse: one complete redraw (picture, display copy,
// outline, crop, crop encoded as the photo box's JPEG) for a 1280 x 720 still, and the time
// from "拍 照" to the photo box holding the new crop. Goal: a redraw under 2 ms.
#include "capture_support.h"
#include "platform/picture_box.h"
#include "platform/video_device.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A still like a camera's: smooth light with fine grain, so that the JPEG encoder has real
// work, as with a face, not a flat colour.
QImage cameraLikeStill(int width, int height) {
    QImage image = testing::noisePicture(width, height, 7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = qRed(line[x]) / 16;
            line[x] = qRgb(90 + x * 120 / width + grain, 70 + y * 100 / height + grain,
                           60 + (x + y) * 60 / (width + height) + grain);
        }
    }
    return image;
}

void BM_FullRedraw(benchmark::State& state) {
    testing::CaptureRig rig;
    rig.state.sourcePicture =
        state.range(0) == 0 ? cameraLikeStill(1280, 720) : testing::noisePicture(1280, 720);
    rig.canvas->startFrameDrag(185, 135);
    int step = 0;
    for (auto _ : state) {
        // One pointer move while the left button is held: exactly one complete redraw.
        ++step;
        rig.canvas->trackPointer(150 + step % 70, 100 + step % 50);
        benchmark::DoNotOptimize(rig.photoBox->shownPicture().size());
    }
    rig.canvas->endFrameDrag();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_FullRedraw)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("noise")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TakePhotoToPhotoBox(benchmark::State& state) {
    testing::CaptureRig rig;
    rig.video->setSourceDescription(
        QStringLiteral("videotestsrc is-live=true ! video/x-raw,width=1280,height=720"));
    rig.video->start();
    QElapsedTimer waited;
    waited.start();
    while (!rig.video->isLive() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!rig.video->isLive()) {
        state.SkipWithError("the test video source gave no picture");
        return;
    }
    rig.canvas->initCaptureCanvas();
    for (auto _ : state) {
        rig.photoBox->setShownPicture({});
        rig.canvas->takePhoto();
        if (rig.photoBox->shownPicture().isEmpty())
            state.SkipWithError("no crop after the still");
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_TakePhotoToPhotoBox)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory: %.1f MB\n", peakMegabytes());
    return 0;
}
