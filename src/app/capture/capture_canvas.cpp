#include "app/capture/capture_canvas.h"

#include <QPen>

#include "app/assets.h"
#include "app/store/picture_file.h"
#include "platform/canvas.h"
#include "platform/picture_box.h"
#include "platform/prompts.h"
#include "platform/video_device.h"

namespace app {

CaptureCanvas::CaptureCanvas(const CaptureCanvasControls& controls, CaptureCanvasState& state,
                             QObject* parent)
    : QObject(parent), m_controls(controls), m_state(state) {
    // Both capture windows show their canvases alike: the frame's outline in red over a
    // light grey that marks where the picture does not reach.
    const QColor uncovered(226, 232, 240);
    m_controls.display->setPen(QPen(QColor(220, 30, 40), 2));
    m_controls.display->setBackground(uncovered);
    m_controls.source->setBackground(uncovered);
    m_controls.crop->setBackground(uncovered);
    m_controls.photoBox->setToolTip(QStringLiteral("将要保存的照片"));

    platform::Canvas* display = m_controls.display;
    connect(display, &platform::Canvas::leftButtonDown, this, &CaptureCanvas::startFrameDrag);
    connect(display, &platform::Canvas::leftButtonUp, this, [this] { endFrameDrag(); });
    connect(display, &platform::Canvas::rightButtonDown, this, &CaptureCanvas::startPan);
    connect(display, &platform::Canvas::rightButtonUp, this, [this] { endPan(); });
    connect(display, &platform::Canvas::pointerMoved, this, &CaptureCanvas::trackPointer);
}

CropFrame CaptureCanvas::frameAt(int x, int y) {
    return {x - kFrameWidth / 2, y - kFrameHeight / 2, x + kFrameWidth / 2, y + kFrameHeight / 2};
}

void CaptureCanvas::initCaptureCanvas() {
    m_state.sourcePicture = platform::pictureFromBytes(assets::defaultCapturePicture());
    m_state.cropFrame = kInitialFrame;
    redrawCaptureCanvas();
}

void CaptureCanvas::redrawCaptureCanvas() {
    platform::Canvas& source = *m_controls.source;
    platform::Canvas& display = *m_controls.display;
    const int panX = m_state.panOffsetX;
    const int panY = m_state.panOffsetY;
    const CropFrame& frame = m_state.cropFrame;

    source.clear();
    source.drawPicture(m_state.sourcePicture, panX, panY, kCanvasWidth, kCanvasHeight);
    display.clear();
    display.copyFrom(source, panX, panY, kCanvasWidth, kCanvasHeight, panX, panY);
    display.drawRectangle(frame.left, frame.top, frame.right, frame.bottom);
    // The crop comes from the source canvas, never from the display with its outline.
    m_controls.crop->copyFrom(source, frame.left, frame.top, frame.right - frame.left,
                              frame.bottom - frame.top, 0, 0);
    m_controls.photoBox->setShownPicture(m_controls.crop->canvasPicture());
}

void CaptureCanvas::startFrameDrag(int x, int y) {
    m_state.isDraggingFrame = true;
    m_state.cropFrame = frameAt(x, y);
    redrawCaptureCanvas();
}

void CaptureCanvas::endFrameDrag() {
    m_state.isDraggingFrame = false;
}

void CaptureCanvas::startPan(int x, int y) {
    m_state.isPanning = true;
    m_state.lastPointerX = x;
    m_state.lastPointerY = y;
}

void CaptureCanvas::endPan() {
    m_state.isPanning = false;
}

void CaptureCanvas::trackPointer(int x, int y) {
    // Two independent steps: with both buttons held a move pans and then moves the frame.
    if (m_state.isPanning) {
        m_state.panOffsetX += x - m_state.lastPointerX;
        m_state.panOffsetY += y - m_state.lastPointerY;
        redrawCaptureCanvas();
        m_state.lastPointerX = x;
        m_state.lastPointerY = y;
    }
    if (m_state.isDraggingFrame) {
        m_state.cropFrame = frameAt(x, y);
        redrawCaptureCanvas();
    }
}

void CaptureCanvas::takePhoto() {
    // A black or stale still would be saved as a student's photo without anyone noticing:
    // without a live picture the operator is told, and the canvas keeps what it shows.
    // The still is the frame the control shows, taken as it is (no encoding on the way).
    const QImage still = m_controls.video ? m_controls.video->currentFrame() : QImage();
    if (still.isNull()) {
        platform::prompts().showMessage(kNoVideoMessage,
                                        platform::ButtonsOk | platform::IconWarning);
        return;
    }
    m_state.sourcePicture = still;
    redrawCaptureCanvas();
}

void CaptureCanvas::loadPicture() {
    const std::optional<QString> chosen = platform::prompts().chooseOpenPicture();
    if (!chosen || chosen->isEmpty())
        return; // the operator changed their mind: nothing to load
    // A file that is not whole, or too large, is refused here: it never becomes the capture
    // picture nor, by 是, the student's photo.
    const store::PictureFile file =
        store::readChosenPicture(*chosen, QStringLiteral("图片没有载入"));
    if (file.picture.isNull())
        return;
    const platform::PictureBytes& bytes = file.bytes;
    // The file becomes the capture picture whatever the answer.
    m_state.sourcePicture = file.picture;
    if (platform::prompts().showMessage(kLoadPictureQuestion, platform::ButtonsYesNo) ==
        platform::AnswerYes) {
        // The file itself becomes the photo, unchanged; the canvas shows the loaded picture
        // at its next redraw.
        m_controls.photoBox->setShownPicture(bytes);
        return;
    }
    redrawCaptureCanvas();
}

} // namespace app
