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

// Cameras offer many frame sizes, and over USB 2 their largest raw ones come at a few frames a
// second. Of what the source offers at 640 x 480 or more (all the canvas and the crop need),
// ask first for the best rate up to a live one, then the smallest size; raw before JPEG as the
// source lists them.
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;
constexpr int kLiveRate = 30;

struct FrameChoice {
    GstStructure* frames = nullptr; // fixed size and rate; owned by the caller
    int rate = 0;                   // frames a second, up to kLiveRate; 0 when not said
    qint64 area = 0;
};

// One offer narrowed to its frames of the least size that serves, at the rate nearest a live
// one; no frames when it offers nothing that large or does not say its size.
FrameChoice choiceOf(const GstStructure* offer) {
    if (!gst_structure_has_field(offer, "width") || !gst_structure_has_field(offer, "height"))
        return {};
    GstStructure* least =
        gst_structure_new(gst_structure_get_name(offer), "width", GST_TYPE_INT_RANGE, kLeastWidth,
                          G_MAXINT, "height", GST_TYPE_INT_RANGE, kLeastHeight, G_MAXINT, nullptr);
    GstStructure* frames = gst_structure_intersect(offer, least);
    gst_structure_free(least);
    if (!frames)
        return {};
    // Fixating answers false for a field fixed already, so the fields are read back instead.
    gst_structure_fixate_field_nearest_int(frames, "width", kLeastWidth);
    gst_structure_fixate_field_nearest_int(frames, "height", kLeastHeight);
    if (gst_structure_has_field(frames, "framerate"))
        gst_structure_fixate_field_nearest_fraction(frames, "framerate", kLiveRate, 1);
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(frames, "width", &width) ||
        !gst_structure_get_int(frames, "height", &height)) {
        gst_structure_free(frames);
        return {};
    }
    FrameChoice choice{frames, 0, qint64(width) * height};
    int rateN = 0;
    int rateD = 0;
    if (gst_structure_get_fraction(frames, "framerate", &rateN, &rateD) && rateD > 0)
        choice.rate = qRound(qMin(double(rateN) / rateD, double(kLiveRate)));
    return choice;
}

// The frames to ask for first, with their features; null when no offer serves.
GstCaps* preferredFrameCaps(const GstCaps* offered) {
    if (!offered || gst_caps_is_any(offered))
        return nullptr;
    FrameChoice best;
    guint bestIndex = 0;
    for (guint i = 0; i < gst_caps_get_size(offered); ++i) {
        FrameChoice choice = choiceOf(gst_caps_get_structure(offered, i));
        if (!choice.frames)
            continue;
        if (!best.frames || choice.rate > best.rate ||
            (choice.rate == best.rate && choice.area < best.area)) {
            if (best.frames)
                gst_structure_free(best.frames);
            best = choice;
            bestIndex = i;
        } else {
            gst_structure_free(choice.frames);
        }
    }
    if (!best.frames)
        return nullptr;
    GstCaps* caps = gst_caps_new_full(best.frames, nullptr);
    if (const GstCapsFeatures* features = gst_caps_get_features(offered, bestIndex))
        gst_caps_set_features(caps, 0, gst_caps_features_copy(features));
    return caps;
}

const QString kNoDevice = QStringLiteral("未检测到视频设备");
const QString kOpening = QStringLiteral("正在打开视频设备…");
const QString kStopped = QStringLiteral("视频已关闭");

} // namespace

struct VideoDevice::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
    GstElement* offer = nullptr; // between the source and the decoder: the frame size asked for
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
    // Many cameras send JPEG frames (at their useful sizes only, some of them): decode whatever
    // comes; raw frames pass the decoder untouched.
    const QString description =
        m_source + QStringLiteral(" ! capsfilter name=veltrino_offer ! decodebin"
                                  " ! videoconvert ! video/x-raw,format=RGBx"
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
    m_pipeline->offer = gst_bin_get_by_name(GST_BIN(pipeline), "veltrino_offer");
    m_pipeline->bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(m_pipeline->bus, &VideoDeviceStream::busMessage, this, nullptr);
    if (m_pipeline->sink) {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoDeviceStream::newSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(m_pipeline->sink), &callbacks, this, nullptr);
    }
    // Opening the source is where a missing camera shows, at once; an open source also says
    // which frames it can send, so that the size is chosen before any frame flows.
    if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        reportFailure(QStringLiteral("视频源“%1”无法启动").arg(m_source));
        stopPipeline();
        return false;
    }
    preferFrameSize();
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The bus has usually said why already; make sure the control says something.
        reportFailure(QStringLiteral("视频源“%1”无法启动").arg(m_source));
        stopPipeline();
        return false;
    }
    return true;
}

void VideoDevice::preferFrameSize() {
    if (!m_pipeline->offer)
        return;
    GstPad* pad = gst_element_get_static_pad(m_pipeline->offer, "sink");
    GstCaps* offered = pad ? gst_pad_peer_query_caps(pad, nullptr) : nullptr;
    if (GstCaps* asked = preferredFrameCaps(offered)) {
        // The preferred frames first, then anything the source offers: what stands between a
        // camera and here (an encoder, say) may offer more than it can give, and a source that
        // cannot give the preferred frames must still show the ones it can.
        gst_caps_append(asked, gst_caps_copy(offered));
        g_object_set(m_pipeline->offer, "caps", asked, nullptr);
        gst_caps_unref(asked);
    }
    if (offered)
        gst_caps_unref(offered);
    if (pad)
        gst_object_unref(pad);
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
    if (m_pipeline->offer)
        gst_object_unref(m_pipeline->offer);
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
