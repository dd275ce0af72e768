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
#include <chrono>
#include <cmath>
#include <cstdint>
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

MediaTime intervalOf(const v4l2_fract& timePerFrame) {
  if (timePerFrame.numerator == 0 || timePerFrame.denominator == 0 || timePerFrame.denominator > INT32_MAX) return {};
  return MediaTime::make(timePerFrame.numerator, static_cast<std::int32_t>(timePerFrame.denominator));
}

// The frame interval the driver grants: a camera may run at another rate than the one asked for
// (a fixed rate, or a slower one in poor light), and its frames come at that pace.
MediaTime grantedInterval(int fd, MediaTime asked) {
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  bool answered = false;
  if (asked.isValid()) {
    const auto divisor = std::gcd(asked.value, static_cast<std::int64_t>(asked.timescale));
    parameters.parm.capture.timeperframe.numerator = static_cast<unsigned>(asked.value / divisor);
    parameters.parm.capture.timeperframe.denominator = static_cast<unsigned>(asked.timescale / divisor);
    answered = xioctl(fd, VIDIOC_S_PARM, &parameters) == 0;
  }
  if (!answered) {
    parameters = {};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    answered = xioctl(fd, VIDIOC_G_PARM, &parameters) == 0;
  }
  if (!answered || !(parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) return asked;
  const MediaTime granted = intervalOf(parameters.parm.capture.timeperframe);
  return granted.isValid() ? granted : asked;
}

// Frames dropped during one stream, by reason; reported when the stream ends.
struct DroppedFrames {
  std::array<std::size_t, 6> byResult{};

  void count(FrameDecodeResult result) { ++byResult[static_cast<std::size_t>(result)]; }
  std::size_t of(FrameDecodeResult result) const { return byResult[static_cast<std::size_t>(result)]; }
  std::size_t total() const { return std::accumulate(byResult.begin() + 1, byResult.end(), std::size_t{0}); }
};

}  // namespace

// What one stream holds: its open node and its mapped buffers. Whoever lets go of it last (the
// device, or its producer) closes it.
struct V4l2Camera::Stream {
  std::string nodePath;
  int fd = -1;
  std::vector<std::pair<void*, std::size_t>> mappings;  // start and length, by buffer index
  CaptureDeviceFormatPtr format;
  MediaTime interval;  // as the driver granted it
  std::size_t bytesPerLine = 0;

  ~Stream() {
    if (fd >= 0) {
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      xioctl(fd, VIDIOC_STREAMOFF, &type);
    }
    for (const auto& [start, length] : mappings) ::munmap(start, length);
    if (fd >= 0) ::close(fd);
  }

  bool nodePresent() const { return ::access(nodePath.c_str(), F_OK) == 0; }

  CaptureErrorCode failureCode(int errorNumber) const {
    // After an unplug the driver answers every request with ENODEV and the node goes away.
    v4l2_capability capability{};
    const bool answers = xioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
    const int queryError = answers ? 0 : errno;
    return streamFailureCode(queryError == ENODEV ? ENODEV : errorNumber, nodePresent());
  }
};

CaptureErrorCode streamFailureCode(int errorNumber, bool nodeStillPresent) {
  if (!nodeStillPresent || errorNumber == ENODEV) return CaptureErrorCode::DeviceWasDisconnected;
  return CaptureErrorCode::Unknown;
}

double stalledStreamSeconds(MediaTime frameInterval) { return std::max(3.0, 10 * frameInterval.seconds()); }

V4l2Camera::V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
                       std::vector<CaptureDeviceFormatPtr> formats)
    : CaptureDevice(std::move(identity), std::move(formats)), nodePath_(std::move(nodePath)) {}

V4l2Camera::~V4l2Camera() { closeStream(); }

std::vector<CaptureDeviceFormatPtr> V4l2Camera::readFormats(int fd) {
  return readV4l2Formats([fd](unsigned long request, void* argument) { return ::ioctl(fd, request, argument); });
}

std::optional<CaptureError> V4l2Camera::openStream(const StreamSettings& settings) {
  if (!settings.format) return CaptureError::make(CaptureErrorCode::Unknown);
  auto stream = std::make_shared<Stream>();
  stream->nodePath = nodePath_;
  stream->format = settings.format;
  stream->fd = ::open(nodePath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  const int fd = stream->fd;
  if (fd < 0) {
    return CaptureError::make(errno == ENOENT || errno == ENODEV
                                  ? CaptureErrorCode::DeviceNotConnected
                                  : CaptureErrorCode::DeviceInUseByAnotherApplication);
  }
  // The stream's destructor closes what was opened so far.
  const auto fail = [](CaptureErrorCode code) {
    return CaptureError::make(errno == ENODEV ? CaptureErrorCode::DeviceNotConnected : code);
  };

  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<unsigned>(settings.format->width());
  format.fmt.pix.height = static_cast<unsigned>(settings.format->height());
  format.fmt.pix.pixelformat = pixelFormatOfMediaSubtype(settings.format->mediaSubtype());
  format.fmt.pix.field = V4L2_FIELD_NONE;
  const std::uint32_t asked = format.fmt.pix.pixelformat;
  if (xioctl(fd, VIDIOC_S_FMT, &format) < 0) return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);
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
  stream->bytesPerLine = format.fmt.pix.bytesperline;
  stream->interval = grantedInterval(fd, settings.frameDuration);
  if (settings.frameDuration.isValid() && stream->interval.isValid() &&
      std::abs(stream->interval.seconds() - settings.frameDuration.seconds()) > 1e-6)
    platform::systemLog(platform::format("<* %s: asked for %.2f frames a second, the driver gives %.2f *>",
                                         nodePath_.c_str(), 1 / settings.frameDuration.seconds(),
                                         1 / stream->interval.seconds()));

  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (xioctl(fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
    return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);
  for (unsigned i = 0; i < request.count; ++i) {
    v4l2_buffer buffer = emptyBuffer();
    buffer.index = i;
    if (xioctl(fd, VIDIOC_QUERYBUF, &buffer) < 0) return fail(CaptureErrorCode::Unknown);
    void* start = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
    if (start == MAP_FAILED) return fail(CaptureErrorCode::Unknown);
    stream->mappings.emplace_back(start, buffer.length);
    if (xioctl(fd, VIDIOC_QBUF, &buffer) < 0) return fail(CaptureErrorCode::Unknown);
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (xioctl(fd, VIDIOC_STREAMON, &type) < 0) return fail(CaptureErrorCode::DeviceInUseByAnotherApplication);

  stream_ = stream;
  producer_.start([this, stream](ProducerThread::StopRequest& stop) { produce(*stream, stop); });
  return std::nullopt;
}

void V4l2Camera::produce(Stream& stream, ProducerThread::StopRequest& stop) {
  // Every use of the device itself (emitSample, streamFailed) may be its last: the device may
  // be gone when it returns, and only `stream` and `stop` are looked at after it.
  platform::setCurrentThreadName("V4l2Camera");
  const auto& format = *stream.format;
  PixelBufferPool pool(format.width(), format.height(), kPixelFormatBGRA);
  FrameDecoder decoder;
  DroppedFrames dropped;
  const auto dequeue = [&stream](v4l2_buffer& buffer) {
    buffer = emptyBuffer();
    return xioctl(stream.fd, VIDIOC_DQBUF, &buffer) == 0;
  };
  using Clock = std::chrono::steady_clock;
  const auto stallLimit = std::chrono::duration<double>(stalledStreamSeconds(stream.interval));
  auto lastFrame = Clock::now();
  while (!stop.requested()) {
    if (Clock::now() - lastFrame >= stallLimit) {
      // Logged whatever the cause: an unplug that ends here is one the driver never reported.
      // Gone, it was unplugged; still there, it stopped sending and is treated alike.
      platform::systemLog(platform::format("<* %s: no picture for %.1f s *>", stream.nodePath.c_str(),
                                           stallLimit.count()));
      streamFailed(stream.nodePresent() ? CaptureError::stalledStream()
                                        : CaptureError::make(CaptureErrorCode::DeviceWasDisconnected));
      break;
    }
    pollfd wait{stream.fd, POLLIN, 0};
    // A short timeout keeps the stop request answered promptly.
    const int ready = ::poll(&wait, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      streamFailed(CaptureError::make(stream.failureCode(ready < 0 ? errno : EIO)));
      break;
    }
    v4l2_buffer buffer;
    if (!dequeue(buffer)) {
      if (errno == EAGAIN) continue;
      streamFailed(CaptureError::make(stream.failureCode(errno)));
      break;
    }
    // Only the newest frame is decoded: older ones waiting behind a slow decode would each
    // add a frame of delay to the picture.
    for (v4l2_buffer newer; dequeue(newer);) {
      xioctl(stream.fd, VIDIOC_QBUF, &buffer);
      buffer = newer;
    }
    // The stall is counted from the last dequeue, which no frame handed on was stamped after.
    lastFrame = Clock::now();
    auto picture = pool.take();
    FrameDecodeResult result = FrameDecodeResult::Damaged;
    if (picture && (buffer.flags & V4L2_BUF_FLAG_ERROR) == 0 && buffer.index < stream.mappings.size()) {
      const auto& [start, length] = stream.mappings[buffer.index];
      // Only bytesused bytes are this frame's; what follows is an older frame's.
      result = decoder.decode(format.mediaSubtype(), static_cast<const std::uint8_t*>(start),
                              std::min<std::size_t>(buffer.bytesused, length), stream.bytesPerLine, *picture);
    }
    const MediaTime stamp = stampOf(buffer);
    xioctl(stream.fd, VIDIOC_QBUF, &buffer);
    // A dropped frame is never shown; the next one comes at the usual pace.
    if (result == FrameDecodeResult::Decoded)
      emitSample(SampleBuffer::makeVideo(std::move(picture), {stream.interval, stamp, {}}));
    else
      dropped.count(result);
  }
  if (dropped.total() > 0)
    platform::systemLog(platform::format(
        "<* %s: %zu frames dropped (%zu not JPEG, %zu of another size, %zu damaged, %zu short) *>",
        stream.nodePath.c_str(), dropped.total(), dropped.of(FrameDecodeResult::NotJpeg),
        dropped.of(FrameDecodeResult::WrongSize), dropped.of(FrameDecodeResult::Damaged),
        dropped.of(FrameDecodeResult::TooShort)));
}

void V4l2Camera::closeStream() {
  producer_.stop();
  stream_.reset();
}

}  // namespace platform::media::v4l2
