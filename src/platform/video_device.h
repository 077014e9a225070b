#pragma once
// A video device control: shows the live picture of a GStreamer source in its own area and
// gives a still of what it shows.
//
// The source is a GStreamer element description such as "v4l2src" (a webcam) or
// "videotestsrc is-live=true"; the control runs
//   SOURCE ! capsfilter ! decodebin ! videoconvert ! video/x-raw,format=RGBx
//          ! appsink max-buffers=1 drop=true
// so that raw and JPEG frames both show; the caps filter asks the source for a frame size of
// 640 x 480 or more at a live rate when it offers one.
// Frames arrive on GStreamer's streaming thread and are handed to the GUI thread under a
// mutex; the widget itself is only touched on the GUI thread. When the source cannot be
// started (no camera, an unknown element) the control says so in its own area and the window
// around it goes on working.
#include "platform/pictures.h"

#include <QImage>
#include <QMutex>
#include <QString>
#include <QWidget>

#include <atomic>

namespace platform {

class VideoDevice : public QWidget {
    Q_OBJECT
  public:
    explicit VideoDevice(QWidget* parent = nullptr);
    ~VideoDevice() override;

    // The source element description; takes effect at the next start().
    void setSourceDescription(const QString& description);
    QString sourceDescription() const { return m_source; }

    // Starts the live picture; false when the source could not be started (the control then
    // shows why). Starting a running control restarts it.
    bool start();
    // Stops the live picture and releases the device; the last picture is dropped.
    void stop();

    // True while pictures are arriving: started, no error, and at least one frame received.
    bool isLive() const;
    // The current frame at the source's own size; a null image when there is none.
    QImage currentFrame() const;
    // The current frame as picture bytes; empty when there is no live picture.
    PictureBytes snapshot() const;
    // What the control says instead of a picture (empty while it shows one).
    QString statusText() const;

  signals:
    // A new frame has arrived (raised on the GUI thread).
    void frameArrived();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Pipeline;
    friend struct VideoDeviceStream;
    void preferFrameSize();
    void stopPipeline();
    void deliverFrame(QImage frame);
    void reportFailure(const QString& reason);
    void showFrame();
    void showFailure();

    QString m_source = QStringLiteral("v4l2src");
    Pipeline* m_pipeline = nullptr;
    mutable QMutex m_mutex;
    QImage m_frame;         // guarded by m_mutex
    QString m_failure;      // guarded by m_mutex; why there is no picture
    bool m_started = false; // GUI thread only
    std::atomic<bool> m_frameQueued{false};
};

} // namespace platform
