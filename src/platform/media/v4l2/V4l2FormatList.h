#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/media/CaptureDeviceFormat.h"

namespace platform::media::v4l2 {

// One ioctl on an open video node: 0 on success, -1 with errno set otherwise.
using V4l2Ioctl = std::function<int(unsigned long request, void* argument)>;

// The formats a node offers that frames can be decoded from (MJPEG, YUYV, NV12), in the
// driver's order of pixel formats and sizes. Discrete sizes are listed as they come; a stepwise
// or continuous size range gives its smallest and its largest size. Each format's frame rates
// form one range from the slowest to the fastest interval the driver lists for that size.
std::vector<CaptureDeviceFormatPtr> readV4l2Formats(const V4l2Ioctl& ioctl);

// The media subtype of a V4L2 pixel format; 0 for one that is not decoded.
std::uint32_t mediaSubtypeOfPixelFormat(std::uint32_t pixelFormat);
std::uint32_t pixelFormatOfMediaSubtype(std::uint32_t mediaSubtype);

}  // namespace platform::media::v4l2
