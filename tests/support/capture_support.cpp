/*
 * Builds a test rig for app::CaptureCanvas: a host widget holds three canvases, a photo box and a
 * video device at fixed positions, and these are handed to the canvas together with the rig's own
 * state. Two picture helpers go with it. One cuts a region out of an image and fills whatever lies
 * outside the image with a colour. The other makes seeded random-pixel pictures.
 */
#include "capture_support.h"

#include "platform/canvas.h"
#include "platform/picture_box.h"
#include "platform/video_device.h"

#include <QPainter>

#include <random>

namespace testing {

// Every control is a child of host, so host deletes them. The display sits 3 pixels left of and
// above the source: (30, 53) against (33, 56), both 360 x 250.
CaptureRig::CaptureRig() {
    host.resize(956, 660);
    source = new platform::Canvas(&host);
    source->setGeometry(33, 56, 360, 250);
    display = new platform::Canvas(&host);
    display->setGeometry(30, 53, 360, 250);
    crop = new platform::Canvas(&host);
    crop->setGeometry(48, 384, 170, 210);
    // The crop canvas starts hidden.
    crop->hide();
    photoBox = new platform::PictureBox(&host);
    photoBox->setGeometry(280, 400, 114, 136);
    video = new platform::VideoDevice(&host);
    video->setGeometry(556, 52, 365, 254);
    canvas = std::make_unique<app::CaptureCanvas>(
        app::CaptureCanvasControls{display, source, crop, photoBox, video}, state);
    // A pure red outline, after the canvas has given the display its own look, so that tests
    // can tell the outline from any picture.
    display->setPen(QPen(Qt::red, 2));
}

// Destroys the canvas while host and the controls it points to still exist.
CaptureRig::~CaptureRig() {
    canvas.reset();
}

QImage regionOf(const QImage& image, int left, int top, int width, int height, QColor fill) {
    QImage region(width, height, QImage::Format_RGB32);
    region.fill(fill);
    QPainter painter(&region);
    // Source mode copies pixels outright. Parts of the region outside the image keep the fill:
    // with left = -10 the image is drawn at x = 10, so the first 10 columns stay fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(-left, -top, image);
    return region;
}

QImage noisePicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(random() & 0xff, random() & 0xff, random() & 0xff);
    }
    return image;
}

} // namespace testing
