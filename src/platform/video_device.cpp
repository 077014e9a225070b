#include "platform/video_device.h"

#include <QMutexLocker>
#include <QPainter>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <mutex>

namespace platform {

namespace {

// GStreamer is set up once per process and never torn down: its plugin registry is shared by
// every control and lives until the process ends.
bool initGstreamer(QString* error) {
    static std::once_flag once;
    static bool ready = false;
    static QString failure;
    std::call_once(once, [] {
        GError* err = nullptr;
        ready = gst_init_check(nullptr, nullptr, &err);
        if (!ready)
            failure = err ? QString::fromUtf8(err->message) : QStringLiteral("GStreamer");
        if (err)
            g_error_free(err);
    });
    if (!ready && error)
        *error = failure;
    return ready;
}

const QString kNoDevice = QStringLiteral("未检测到视频设备");
const QString kOpening = QStringLiteral("正在打开视频设备…");
const QString kStopped = QStringLiteral("视频已关闭");

} // namespace

struct VideoDevice::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
    GstBus* bus = nullptr;
};

// The callbacks that GStreamer runs on its own threads; they only hand over to the control.
struct VideoDeviceStream {
    static GstFlowReturn newSample(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<VideoDevice*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstCaps* caps = gst_sample_get_caps(sample);
        GstMapInfo map;
        if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const int width = GST_VIDEO_INFO_WIDTH(&info);
            const int height = GST_VIDEO_INFO_HEIGHT(&info);
            const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
            if (width > 0 && height > 0 && map.size >= gsize(stride) * gsize(height)) {
                // The buffer goes back to GStreamer below: keep a copy of our own.
                const QImage view(map.data, width, height, stride, QImage::Format_RGBX8888);
                self->deliverFrame(view.convertToFormat(QImage::Format_RGB32));
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<VideoDevice*>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* err = nullptr;
            gst_message_parse_error(message, &err, nullptr);
            self->reportFailure(err ? QString::fromUtf8(err->message) : QString());
            if (err)
                g_error_free(err);
            break;
        }
        case GST_MESSAGE_EOS:
            self->reportFailure(QStringLiteral("视频源已结束"));
            break;
        default:
            break;
        }
        return GST_BUS_DROP;
    }
};

VideoDevice::VideoDevice(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoDevice::~VideoDevice() {
    stop();
}

void VideoDevice::setSourceDescription(const QString& description) {
    m_source = description.trimmed();
}

bool VideoDevice::start() {
    stop();
    m_started = true;
    {
        QMutexLocker lock(&m_mutex);
        m_failure.clear();
    }
    update();

    QString error;
    if (!initGstreamer(&error)) {
        reportFailure(error);
        return false;
    }
    if (m_source.isEmpty()) {
        reportFailure(QStringLiteral("没有设置视频源"));
        return false;
    }
    const QString description =
        m_source + QStringLiteral(" ! videoconvert ! video/x-raw,format=RGBx"
                                  " ! appsink name=veltrino_sink max-buffers=1 drop=true");
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &err);
    if (err || !pipeline) {
        reportFailure(err ? QString::fromUtf8(err->message) : description);
        if (err)
            g_error_free(err);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    m_pipeline = new Pipeline;
    m_pipeline->pipeline = pipeline;
    m_pipeline->sink = gst_bin_get_by_name(GST_BIN(pipeline), "veltrino_sink");
    m_pipeline->bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(m_pipeline->bus, &VideoDeviceStream::busMessage, this, nullptr);
    if (m_pipeline->sink) {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoDeviceStream::newSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(m_pipeline->sink), &callbacks, this, nullptr);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The bus has usually said why already; make sure the control says something.
        reportFailure(QStringLiteral("视频源“%1”无法启动").arg(m_source));
        stopPipeline();
        return false;
    }
    return true;
}

void VideoDevice::stopPipeline() {
    if (!m_pipeline)
        return;
    // Going to NULL joins GStreamer's streaming threads: no callback runs after this.
    gst_element_set_state(m_pipeline->pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(m_pipeline->bus, nullptr, nullptr, nullptr);
    gst_object_unref(m_pipeline->bus);
    if (m_pipeline->sink)
        gst_object_unref(m_pipeline->sink);
    gst_object_unref(m_pipeline->pipeline);
    delete m_pipeline;
    m_pipeline = nullptr;
}

void VideoDevice::stop() {
    stopPipeline();
    m_started = false;
    {
        QMutexLocker lock(&m_mutex);
        m_frame = QImage();
    }
    update();
}

bool VideoDevice::isLive() const {
    if (!m_started)
        return false;
    QMutexLocker lock(&m_mutex);
    return m_failure.isEmpty() && !m_frame.isNull();
}

QImage VideoDevice::currentFrame() const {
    if (!isLive())
        return {};
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

PictureBytes VideoDevice::snapshot() const {
    return pictureBytesOf(currentFrame());
}

QString VideoDevice::statusText() const {
    if (!m_started)
        return kStopped;
    QMutexLocker lock(&m_mutex);
    if (!m_failure.isEmpty())
        return kNoDevice;
    return m_frame.isNull() ? kOpening : QString();
}

void VideoDevice::deliverFrame(QImage frame) {
    {
        QMutexLocker lock(&m_mutex);
        if (!m_failure.isEmpty())
            return;
        m_frame = std::move(frame);
    }
    // One pending repaint at a time, however fast the frames come.
    if (!m_frameQueued.exchange(true))
        QMetaObject::invokeMethod(this, &VideoDevice::showFrame, Qt::QueuedConnection);
}

void VideoDevice::reportFailure(const QString& reason) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_failure.isEmpty())
            m_failure = reason.isEmpty() ? kNoDevice : reason;
        m_frame = QImage();
    }
    QMetaObject::invokeMethod(this, &VideoDevice::showFailure, Qt::QueuedConnection);
}

void VideoDevice::showFrame() {
    m_frameQueued = false;
    update();
    emit frameArrived();
}

void VideoDevice::showFailure() {
    QMutexLocker lock(&m_mutex);
    setToolTip(m_failure);
    lock.unlock();
    update();
}

void VideoDevice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QImage frame;
    {
        QMutexLocker lock(&m_mutex);
        frame = m_frame;
    }
    if (m_started && !frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame);
        return;
    }
    painter.fillRect(rect(), QColor(32, 36, 44));
    QFont font = this->font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(220, 224, 232));
    painter.drawText(rect(), Qt::AlignCenter, statusText());
}

} // namespace platform
