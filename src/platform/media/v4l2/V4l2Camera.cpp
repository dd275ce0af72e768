#include "platform/media/v4l2/V4l2Camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/v4l2/FrameConversion.h"
#include "platform/media/v4l2/V4l2FormatList.h"

namespace platform::media::v4l2 {
namespace {

// Two buffers would stall the driver whenever a decode overlaps the next frame; more than
// three only add frames waiting in the queue, each one a frame of latency.
constexpr unsigned kBufferCount = 3;

int xioctl(int fd, unsigned long request, void* arg) {
  int result;
  do result = ::ioctl(fd, request, arg);
  while (result < 0 && errno == EINTR);
  return result;
}

v4l2_buffer emptyBuffer() {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  return buffer;
}

MediaTime stampOf(const v4l2_buffer& buffer) {
  // uvcvideo stamps on the monotonic clock, the clock audio is stamped on too.
  const bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
  if (!monotonic) return mediaClockNow();
  return mediaClockTime(static_cast<std::int64_t>(buffer.timestamp.tv_sec) * 1'000'000'000 +
                        static_cast<std::int64_t>(buffer.timestamp.tv_usec) * 1000);
}

// Frames dropped during one stream, by reason; reported when the stream ends.
struct DroppedFrames {
  std::array<std::size_t, 6> byResult{};

  void count(FrameDecodeResult result) { ++byResult[static_cast<std::size_t>(result)]; }
  std::size_t of(FrameDecodeResult result) const { return byResult[static_cast<std::size_t>(result)]; }
  std::size_t total() const { return std::accumulate(byResult.begin() + 1, byResult.end(), std::size_t{0}); }
};

}  // namespace

CaptureErrorCode streamFailureCode(int errorNumber, bool nodeStillPresent) {
  if (!nodeStillPresent || errorNumber == ENODEV) return CaptureErrorCode::DeviceWasDisconnected;
  return CaptureErrorCode::Unknown;
}

V4l2Camera::V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
                       std::vector<CaptureDeviceFormatPtr> formats)
    : CaptureDevice(std::move(identity), std::move(formats)), nodePath_(std::move(nodePath)) {}

V4l2Camera::~V4l2Camera() { closeStream(); }

std::vector<CaptureDeviceFormatPtr> V4l2Camera::readFormats(int fd) {
  return readV4l2Formats([fd](unsigned long request, void* argument) { return ::ioctl(fd, request, argument); });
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
  format.fmt.pix.pixelformat = pixelFormatOfMediaSubtype(settings.format->mediaSubtype());
  format.fmt.pix.field = V4L2_FIELD_NONE;
  const std::uint32_t asked = format.fmt.pix.pixelformat;
  if (xioctl(fd_, VIDIOC_S_FMT, &format) < 0) return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);
  // The driver answers a format it cannot give with one it can (V4L2 codes keep their first
  // character in the lowest byte, hence the swaps when printing); frames read as the format asked
  // for would then all be dropped as damaged, leaving a black view and no error.
  if (format.fmt.pix.pixelformat != asked || static_cast<int>(format.fmt.pix.width) != settings.format->width() ||
      static_cast<int>(format.fmt.pix.height) != settings.format->height()) {
    platform::systemLog(platform::format("<* %s: asked for %s %dx%d, the driver gives %s %ux%u *>", nodePath_.c_str(),
                                         fourCCText(__builtin_bswap32(asked)).c_str(), settings.format->width(),
                                         settings.format->height(),
                                         fourCCText(__builtin_bswap32(format.fmt.pix.pixelformat)).c_str(),
                                         format.fmt.pix.width, format.fmt.pix.height));
    errno = 0;
    return fail(CaptureErrorCode::Unknown);
  }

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
    v4l2_buffer buffer = emptyBuffer();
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

CaptureErrorCode V4l2Camera::failureCode(int errorNumber) const {
  // After an unplug the driver answers every request with ENODEV and the node goes away.
  v4l2_capability capability{};
  const bool answers = xioctl(fd_, VIDIOC_QUERYCAP, &capability) == 0;
  const int queryError = answers ? 0 : errno;
  const bool present = ::access(nodePath_.c_str(), F_OK) == 0;
  return streamFailureCode(queryError == ENODEV ? ENODEV : errorNumber, present);
}

void V4l2Camera::produce(StreamSettings settings, std::size_t bytesPerLine) {
  platform::setCurrentThreadName("V4l2Camera");
  const auto& format = *settings.format;
  PixelBufferPool pool(format.width(), format.height(), kPixelFormatBGRA);
  FrameDecoder decoder;
  DroppedFrames dropped;
  const auto dequeue = [this](v4l2_buffer& buffer) {
    buffer = emptyBuffer();
    return xioctl(fd_, VIDIOC_DQBUF, &buffer) == 0;
  };
  while (!stopping_) {
    pollfd wait{fd_, POLLIN, 0};
    // A short timeout keeps the stop request answered promptly.
    const int ready = ::poll(&wait, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      streamFailed(CaptureError::make(failureCode(ready < 0 ? errno : EIO)));
      break;
    }
    v4l2_buffer buffer;
    if (!dequeue(buffer)) {
      if (errno == EAGAIN) continue;
      streamFailed(CaptureError::make(failureCode(errno)));
      break;
    }
    // Only the newest frame is decoded: older ones waiting behind a slow decode would each
    // add a frame of delay to the picture.
    for (v4l2_buffer newer; dequeue(newer);) {
      xioctl(fd_, VIDIOC_QBUF, &buffer);
      buffer = newer;
    }
    auto picture = pool.take();
    FrameDecodeResult result = FrameDecodeResult::Damaged;
    if (picture && (buffer.flags & V4L2_BUF_FLAG_ERROR) == 0 && buffer.index < mappings_.size())
      result = decoder.decode(format.mediaSubtype(), static_cast<const std::uint8_t*>(mappings_[buffer.index].start),
                              std::min<std::size_t>(buffer.bytesused, mappings_[buffer.index].length),
                              bytesPerLine, *picture);
    const MediaTime stamp = stampOf(buffer);
    xioctl(fd_, VIDIOC_QBUF, &buffer);
    // A dropped frame is never shown; the next one comes at the usual pace.
    if (result == FrameDecodeResult::Decoded)
      emitSample(SampleBuffer::makeVideo(std::move(picture), {settings.frameDuration, stamp, {}}));
    else
      dropped.count(result);
  }
  if (dropped.total() > 0)
    platform::systemLog(platform::format(
        "<* %s: %zu frames dropped (%zu not JPEG, %zu of another size, %zu damaged, %zu short) *>",
        nodePath_.c_str(), dropped.total(), dropped.of(FrameDecodeResult::NotJpeg),
        dropped.of(FrameDecodeResult::WrongSize), dropped.of(FrameDecodeResult::Damaged),
        dropped.of(FrameDecodeResult::TooShort)));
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
