#pragma once
#include <vector>

#include "platform/media/CaptureDevice.h"

namespace platform::media::v4l2 {

// The machine's V4L2 video-capture nodes that stream MJPEG or YUYV, in node order. A USB
// camera is external unless its port is marked fixed (a camera built into the machine).
std::vector<CaptureDevicePtr> discoverCameras();

}  // namespace platform::media::v4l2
