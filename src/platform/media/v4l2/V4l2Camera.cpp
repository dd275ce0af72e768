#include "platform/media/v4l2/V4l2Camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>

#include "platform/foundation/Thread.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/v4l2/FrameConversion.h"

namespace platform::media::v4l2 {
namespace {

constexpr unsigned kBufferCount = 4;

int xioctl(int fd, unsigned long request, void* arg) {
  int result;
  do result = ::ioctl(fd, request, arg);
  while (result < 0 && errno == EINTR);
  return result;
}

std::uint32_t subtypeOf(std::uint32_t pixelFormat) {
  if (pixelFormat == V4L2_PIX_FMT_MJPEG) return kMediaSubtypeMJPEG;
  if (pixelFormat == V4L2_PIX_FMT_YUYV) return kMediaSubtypeYUYV;
  return 0;
}

std::uint32_t pixelFormatOf(std::uint32_t subtype) {
  return subtype == kMediaSubtypeMJPEG ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
}

// One range over the camera's discrete frame intervals, fastest first.
std::vector<FrameRateRange> frameRates(int fd, std::uint32_t pixelFormat, int width, int height) {
  double fastest = 0, slowest = 0;
  MediaTime shortest, longest;
  v4l2_frmivalenum interval{};
  interval.pixel_format = pixelFormat;
  interval.width = static_cast<unsigned>(width);
  interval.height = static_cast<unsigned>(height);
  for (interval.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE || interval.discrete.numerator == 0) break;
    const auto time = MediaTime::make(interval.discrete.numerator,
                                      static_cast<std::int32_t>(interval.discrete.denominator));
    const double rate = 1.0 / time.seconds();
    if (fastest == 0 || rate > fastest) fastest = rate, shortest = time;
    if (slowest == 0 || rate < slowest) slowest = rate, longest = time;
  }
  if (fastest == 0) return {};
  return {FrameRateRange{slowest, fastest, shortest, longest}};
}

}  // namespace

V4l2Camera::V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
                       std::vector<CaptureDeviceFormatPtr> formats)
    : CaptureDevice(std::move(identity), std::move(formats)), nodePath_(std::move(nodePath)) {}

V4l2Camera::~V4l2Camera() { closeStream(); }

std::vector<CaptureDeviceFormatPtr> V4l2Camera::readFormats(int fd) {
  std::vector<CaptureDeviceFormatPtr> formats;
  v4l2_fmtdesc description{};
  description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (description.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
    const std::uint32_t subtype = subtypeOf(description.pixelformat);
    if (subtype == 0) continue;
    v4l2_frmsizeenum size{};
    size.pixel_format = description.pixelformat;
    for (size.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
      if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
      const int width = static_cast<int>(size.discrete.width);
      const int height = static_cast<int>(size.discrete.height);
      formats.push_back(std::make_shared<CaptureDeviceFormat>(
          width, height, subtype, frameRates(fd, description.pixelformat, width, height)));
    }
  }
  return formats;
}

std::optional<CaptureError> V4l2Camera::openStream(const StreamSettings& settings) {
  if (!settings.format) return CaptureError::make(CaptureErrorCode::Unknown);
  fd_ = ::open(nodePath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    return CaptureError::make(errno == ENOENT || errno == ENODEV
                                  ? CaptureErrorCode::DeviceNotConnected
                                  : CaptureErrorCode::DeviceInUseByAnotherApplication);
  }
  const auto fail = [this](CaptureErrorCode code) {
    const bool gone = errno == ENODEV;
    release();
    return CaptureError::make(gone ? CaptureErrorCode::DeviceNotConnected : code);
  };

  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<unsigned>(settings.format->width());
  format.fmt.pix.height = static_cast<unsigned>(settings.format->height());
  format.fmt.pix.pixelformat = pixelFormatOf(settings.format->mediaSubtype());
  format.fmt.pix.field = V4L2_FIELD_NONE;
  if (xioctl(fd_, VIDIOC_S_FMT, &format) < 0) return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);
  if (static_cast<int>(format.fmt.pix.width) != settings.format->width() ||
      static_cast<int>(format.fmt.pix.height) != settings.format->height())
    return fail(CaptureErrorCode::Unknown);

  if (settings.frameDuration.isValid()) {
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const auto divisor = std::gcd(settings.frameDuration.value,
                                  static_cast<std::int64_t>(settings.frameDuration.timescale));
    parameters.parm.capture.timeperframe.numerator =
        static_cast<unsigned>(settings.frameDuration.value / divisor);
    parameters.parm.capture.timeperframe.denominator =
        static_cast<unsigned>(settings.frameDuration.timescale / divisor);
    xioctl(fd_, VIDIOC_S_PARM, &parameters);  // a camera with a fixed rate keeps its own
  }

  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (xioctl(fd_, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
    return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);
  for (unsigned i = 0; i < request.count; ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (xioctl(fd_, VIDIOC_QUERYBUF, &buffer) < 0) return fail(CaptureErrorCode::Unknown);
    void* start = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
    if (start == MAP_FAILED) return fail(CaptureErrorCode::Unknown);
    mappings_.push_back({start, buffer.length});
    if (xioctl(fd_, VIDIOC_QBUF, &buffer) < 0) return fail(CaptureErrorCode::Unknown);
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (xioctl(fd_, VIDIOC_STREAMON, &type) < 0) return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);

  stopping_ = false;
  producer_ = std::thread([this, settings, bytesPerLine = std::size_t{format.fmt.pix.bytesperline}] {
    produce(settings, bytesPerLine);
  });
  return std::nullopt;
}

void V4l2Camera::produce(StreamSettings settings, std::size_t bytesPerLine) {
  platform::setCurrentThreadName("V4l2Camera");
  const auto& format = *settings.format;
  PixelBufferPool pool(format.width(), format.height(), kPixelFormatBGRA);
  while (!stopping_) {
    pollfd wait{fd_, POLLIN, 0};
    // A short timeout keeps the stop request answered promptly.
    const int ready = ::poll(&wait, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      streamFailed(CaptureError::make(CaptureErrorCode::DeviceWasDisconnected));
      return;
    }
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_, VIDIOC_DQBUF, &buffer) < 0) {
      if (errno == EAGAIN) continue;
      streamFailed(CaptureError::make(errno == ENODEV ? CaptureErrorCode::DeviceWasDisconnected
                                                      : CaptureErrorCode::Unknown));
      return;
    }
    const bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) ==
                           V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    const MediaTime stamp =
        monotonic ? mediaClockTime(static_cast<std::int64_t>(buffer.timestamp.tv_sec) * 1'000'000'000 +
                                   buffer.timestamp.tv_usec * 1000)
                  : mediaClockNow();
    auto picture = pool.take();
    const bool whole = (buffer.flags & V4L2_BUF_FLAG_ERROR) == 0;
    const bool converted =
        whole && convertFrameToBGRA(format.mediaSubtype(),
                                    static_cast<const std::uint8_t*>(mappings_[buffer.index].start),
                                    buffer.bytesused, bytesPerLine, *picture);
    xioctl(fd_, VIDIOC_QBUF, &buffer);
    // A damaged frame is skipped; the next one comes at the usual pace.
    if (converted)
      emitSample(SampleBuffer::makeVideo(std::move(picture), {settings.frameDuration, stamp, {}}));
  }
}

void V4l2Camera::closeStream() {
  stopping_ = true;
  if (producer_.joinable()) producer_.join();
  if (fd_ >= 0) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(fd_, VIDIOC_STREAMOFF, &type);
  }
  release();
}

void V4l2Camera::release() {
  for (const auto& mapping : mappings_) ::munmap(mapping.start, mapping.length);
  mappings_.clear();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform::media::v4l2
