#pragma once
// Where the capture windows' live video comes from: a GStreamer source element description.
#include <QString>

namespace app {

inline const QString kVideoSourceKey = QStringLiteral("视频源");
inline const QString kVideoSourceVariable = QStringLiteral("VELTRINO_VIDEO_SOURCE");
inline const QString kDefaultVideoSource = QStringLiteral("v4l2src");

// The environment variable VELTRINO_VIDEO_SOURCE when it is set and not empty (demos and
// tests, without touching the operator's settings); else key "视频源" of section "sys" of
// "sys.ini"; else "v4l2src", the first webcam.
QString videoSourceSetting();

} // namespace app
