#pragma once
// A capture canvas outside any window: the three canvases, the photo box and a video control
// laid out as in a capture window, with a state of its own.
#include "app/capture/capture_canvas.h"
#include "app/program_state.h"

#include <QWidget>

#include <memory>

namespace platform {
class Canvas;
class PictureBox;
class VideoDevice;
} // namespace platform

namespace testing {

struct CaptureRig {
    CaptureRig();
    ~CaptureRig();

    QWidget host;
    platform::Canvas* display = nullptr;
    platform::Canvas* source = nullptr;
    platform::Canvas* crop = nullptr;
    platform::PictureBox* photoBox = nullptr;
    platform::VideoDevice* video = nullptr;
    app::CaptureCanvasState state;
    std::unique_ptr<app::CaptureCanvas> canvas;
};

// The region (left, top, width, height) of image, with fill where it lies outside the image:
// what a copy of that region onto a fresh canvas gives.
QImage regionOf(const QImage& image, int left, int top, int width, int height, QColor fill);

// A picture of random pixels: every pixel differs from its neighbours, so any shift, scaling
// or drawing over it shows in a pixel comparison.
QImage noisePicture(int width, int height, unsigned seed = 1);

} // namespace testing
