/*
 * Asks a driver what it can capture and builds the list of formats from the answers. Three
 * enumerations are nested: pixel formats, the sizes of each, and the frame intervals of each size,
 * all going through the ioctl function the caller passes in. Each one counts an index up until the
 * driver refuses it, so a failed request simply ends that list. The two mapping functions
 * translate between V4L2 pixel formats and media subtypes.
 */
#include "platform/media/v4l2/V4l2FormatList.h"

#include <linux/videodev2.h>

#include <cerrno>

#include "platform/media/FourCC.h"

namespace platform::media::v4l2 {
namespace {

// Repeats a request interrupted by a signal; otherwise the interruption would look like the end of
// an enumeration and cut the list short.
int query(const V4l2Ioctl& ioctl, unsigned long request, void* argument) {
  int result;
  do result = ioctl(request, argument);
  while (result < 0 && errno == EINTR);
  return result;
}

// An interval is seconds per frame, so the rate is its inverse: 1/30 gives 30. The numerator must
// not be zero, which consider checks before calling.
double rateOf(const v4l2_fract& interval) {
  return static_cast<double>(interval.denominator) / static_cast<double>(interval.numerator);
}

// The cast cannot overflow, because consider lets no denominator above INT32_MAX through.
MediaTime durationOf(const v4l2_fract& interval) {
  return MediaTime::make(interval.numerator, static_cast<std::int32_t>(interval.denominator));
}

// One range over every interval the driver lists for the size; none when it lists none.
std::vector<FrameRateRange> frameRates(const V4l2Ioctl& ioctl, std::uint32_t pixelFormat,
                                       std::uint32_t width, std::uint32_t height) {
  bool any = false;
  v4l2_fract fastest{}, slowest{};
  const auto consider = [&](const v4l2_fract& interval) {
    // A zero fraction or one too large for the media timescale cannot be a frame time.
    if (interval.numerator == 0 || interval.denominator == 0 || interval.denominator > INT32_MAX) return;
    // The first usable interval sets both ends; later ones only widen the range, so the driver may
    // list them in any order.
    if (!any || rateOf(interval) > rateOf(fastest)) fastest = interval;
    if (!any || rateOf(interval) < rateOf(slowest)) slowest = interval;
    any = true;
  };
  v4l2_frmivalenum interval{};
  interval.pixel_format = pixelFormat;
  interval.width = width;
  interval.height = height;
  for (interval.index = 0; query(ioctl, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
    if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      consider(interval.discrete);
      continue;
    }
    // A stepwise or continuous range is the only entry the driver gives.
    consider(interval.stepwise.min);
    consider(interval.stepwise.max);
    break;
  }
  if (!any) return {};
  // Rates and durations run opposite ways: intervals of 1/30 and 1/15 give rates 15 to 30 and
  // durations 1/30 to 1/15.
  return {FrameRateRange{rateOf(slowest), rateOf(fastest), durationOf(fastest), durationOf(slowest)}};
}

}  // namespace

// Zero means the format has no media subtype here, and readV4l2Formats leaves such formats out.
std::uint32_t mediaSubtypeOfPixelFormat(std::uint32_t pixelFormat) {
  switch (pixelFormat) {
    case V4L2_PIX_FMT_MJPEG: return kMediaSubtypeMJPEG;
    case V4L2_PIX_FMT_YUYV: return kMediaSubtypeYUYV;
    case V4L2_PIX_FMT_NV12: return kMediaSubtypeNV12;
    default: return 0;
  }
}

// Any subtype other than MJPEG and NV12 comes out as YUYV, an unknown one included.
std::uint32_t pixelFormatOfMediaSubtype(std::uint32_t mediaSubtype) {
  if (mediaSubtype == kMediaSubtypeMJPEG) return V4L2_PIX_FMT_MJPEG;
  if (mediaSubtype == kMediaSubtypeNV12) return V4L2_PIX_FMT_NV12;
  return V4L2_PIX_FMT_YUYV;
}

std::vector<CaptureDeviceFormatPtr> readV4l2Formats(const V4l2Ioctl& ioctl) {
  std::vector<CaptureDeviceFormatPtr> formats;
  const auto add = [&](std::uint32_t pixelFormat, std::uint32_t width, std::uint32_t height) {
    // The upper bound also keeps the casts to int below in range.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return;
    formats.push_back(std::make_shared<CaptureDeviceFormat>(
        static_cast<int>(width), static_cast<int>(height), mediaSubtypeOfPixelFormat(pixelFormat),
        frameRates(ioctl, pixelFormat, width, height)));
  };
  v4l2_fmtdesc description{};
  description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (description.index = 0; query(ioctl, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
    if (mediaSubtypeOfPixelFormat(description.pixelformat) == 0) continue;
    v4l2_frmsizeenum size{};
    size.pixel_format = description.pixelformat;
    for (size.index = 0; query(ioctl, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        add(description.pixelformat, size.discrete.width, size.discrete.height);
        continue;
      }
      // A range of sizes is reduced to its two ends: 160x120 up to 1920x1080 yields just those two
      // formats, and a range whose ends are equal yields one.
      add(description.pixelformat, size.stepwise.min_width, size.stepwise.min_height);
      if (size.stepwise.max_width != size.stepwise.min_width || size.stepwise.max_height != size.stepwise.min_height)
        add(description.pixelformat, size.stepwise.max_width, size.stepwise.max_height);
      break;
    }
  }
  return formats;
}

}  // namespace platform::media::v4l2
