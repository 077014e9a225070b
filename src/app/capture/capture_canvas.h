#pragma once
// The picture area of a capture window: the capture picture shown stretched to 360 x 250 on
// the display canvas with the crop frame's outline over it, the picture itself drawn on the
// source canvas (from which the crop is always taken, so the outline never reaches the
// photo), and the 170 x 210 crop put into the photo box after every change.
//
// The left mouse button places the frame centred on the pointer and drags it; the right
// button drags the picture under the frame. Neither the frame nor the picture is kept inside
// the canvas. Both capture windows use this class, each with its own CaptureCanvasState,
// which lives in the program-wide state so that the pan offset outlives the window.
#include "app/program_state.h"

#include <QObject>

namespace platform {
class Canvas;
class PictureBox;
class VideoDevice;
} // namespace platform

namespace app {

// The controls of a capture window that make up its capture canvas.
struct CaptureCanvasControls {
    platform::Canvas* display = nullptr;      // 画板1
    platform::Canvas* source = nullptr;       // 画板2
    platform::Canvas* crop = nullptr;         // 画板3 (hidden)
    platform::PictureBox* photoBox = nullptr; // 图片框1
    platform::VideoDevice* video = nullptr;   // 视频设备1
};

class CaptureCanvas : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCanvasWidth = 360;
    static constexpr int kCanvasHeight = 250;
    static constexpr int kFrameWidth = 170;
    static constexpr int kFrameHeight = 210;
    static constexpr CropFrame kInitialFrame{100, 30, 270, 240};

    // Binds the display canvas's mouse events to the frame and pan operations.
    CaptureCanvas(const CaptureCanvasControls& controls, CaptureCanvasState& state,
                  QObject* parent = nullptr);

    // The default picture, the initial frame, and a redraw. The pan offset, the drag flags
    // and the last pointer position keep what they hold.
    void initCaptureCanvas();
    // Draws the picture at the pan offset, the frame over it, and puts the crop under the
    // frame into the photo box.
    void redrawCaptureCanvas();

    void startFrameDrag(int x, int y);
    void endFrameDrag();
    void startPan(int x, int y);
    void endPan();
    void trackPointer(int x, int y);

    // A still of the live video becomes the capture picture. Without a live picture the
    // operator is told so and nothing changes.
    void takePhoto();
    // A picture file chosen by the operator becomes the capture picture; the operator then
    // chooses whether its bytes go straight into the photo box (Yes) or the canvas is redrawn
    // (No). A cancelled choice, or a file that cannot be read or holds no picture, changes
    // nothing (the last is said to the operator).
    void loadPicture();

    CaptureCanvasState& state() { return m_state; }
    const CaptureCanvasControls& controls() const { return m_controls; }

    // The frame placed centred on a pointer position.
    static CropFrame frameAt(int x, int y);

  private:
    CaptureCanvasControls m_controls;
    CaptureCanvasState& m_state;
};

// The question asked after a picture file has been loaded.
inline const QString kLoadPictureQuestion =
    QStringLiteral("点‘是’载入到证件，点‘否’载入到图样！！");
// Said when "拍 照" finds no live picture.
inline const QString kNoVideoMessage = QStringLiteral("未检测到视频设备，无法拍照。");

} // namespace app
