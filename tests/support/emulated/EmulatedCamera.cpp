#include "EmulatedCamera.h"

#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

namespace emulated {
namespace {

constexpr const char* kNodePrefix = "/dev/video";

std::optional<int> nodeNumber(const char* path) {
  if (!path || std::strncmp(path, kNodePrefix, std::strlen(kNodePrefix)) != 0) return std::nullopt;
  const char* digits = path + std::strlen(kNodePrefix);
  if (!*digits) return std::nullopt;
  for (const char* c = digits; *c; ++c)
    if (*c < '0' || *c > '9') return std::nullopt;
  return std::atoi(digits);
}

}  // namespace

EmulatedCamera& EmulatedCamera::instance() {
  // Never destroyed: the program's threads may still stream or close their descriptors while
  // the process exits.
  static EmulatedCamera* const camera = new EmulatedCamera;
  return *camera;
}

void EmulatedCamera::countMapping(int change) {
  std::lock_guard lock(mutex_);
  counters_[VZ_COUNT_APP_MAPPINGS] += change;
}

EmulatedCamera::EmulatedCamera() {
  const char* path = std::getenv("VISUALIZER_EMULATED_FRAMES");
  frames_ = std::make_unique<EmulatedFrames>(path && *path ? path : VZ_EMULATED_DEFAULT_FRAMES);
  if (const char* rate = std::getenv("VISUALIZER_EMULATED_FRAME_RATE"); rate && std::atoi(rate) > 0)
    rate_ = static_cast<std::uint32_t>(std::atoi(rate));
  std::lock_guard lock(mutex_);
  if (frames_->empty())
    std::fprintf(stderr, "emulated devices: no JPEG frames in %s, so no camera\n", path && *path ? path : VZ_EMULATED_DEFAULT_FRAMES);
  else
    plug();
}

void EmulatedCamera::plug() {
  ++generation_;
  captureNode_ = 2 * (generation_ - 1);
  plugged_ = true;
  usb_ = platform::usb::simulated::makeDocumentCamera(platform::simulated::kDocumentCameraLocationId);
  controls_ = std::make_unique<EmulatedControls>(*usb_);
  format_ = Format{V4L2_PIX_FMT_MJPEG, frames_->nativeSize(), 1, rate_};
  faults_.clear();
  const auto bytes = platform::usb::simulated::documentCameraDescriptors();
  std::vector<std::uint8_t> descriptors = bytes.device;
  descriptors.insert(descriptors.end(), bytes.configuration.begin(), bytes.configuration.end());
  sysfs_.plug(captureNode_, captureNode_ + 1, kSoundCard, descriptors);
  counters_[VZ_COUNT_CAPTURE_NODE] = captureNode_;
}

std::vector<std::string> EmulatedCamera::nodePaths() {
  std::lock_guard lock(mutex_);
  if (!plugged_) return {};
  return {kNodePrefix + std::to_string(captureNode_), kNodePrefix + std::to_string(captureNode_ + 1),
          kSoundControlPath};
}

int EmulatedCamera::open(const char* path, int flags) {
  std::lock_guard lock(mutex_);
  // The machine's own cameras and sound cards are hidden: only the emulated camera's nodes open.
  const auto number = nodeNumber(path);
  const bool video = number && (*number == captureNode_ || *number == captureNode_ + 1);
  if (!plugged_ || (!video && std::strcmp(path, kSoundControlPath) != 0)) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::eventfd(0, EFD_NONBLOCK | ((flags & O_CLOEXEC) ? EFD_CLOEXEC : 0));
  if (fd < 0) return -1;
  const NodeKind kind = !video ? NodeKind::SoundControl : *number == captureNode_ ? NodeKind::Capture : NodeKind::Metadata;
  open_[fd] = OpenNode{generation_, kind, (flags & O_NONBLOCK) != 0};
  return fd;
}

int EmulatedCamera::close(int fd) {
  std::unique_lock lock(mutex_);
  if (fd == owner_) {
    // Closing the descriptor that owns the buffers stops the stream and frees them.
    stopStreaming(lock);
    freeBuffers();
    owner_ = -1;
  }
  open_.erase(fd);
  return 0;
}

void EmulatedCamera::signal() {
  for (const auto& [fd, node] : open_) eventfd_write(fd, 1);
  changed_.notify_all();
}

short EmulatedCamera::pollEvents(int fd, short requested) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end()) return POLLNVAL;
  short events = 0;
  if (!plugged_ || found->second.generation != generation_)
    events = POLLERR | POLLHUP;
  else if (found->second.kind != NodeKind::Capture || fd != owner_ || !streaming_)
    events = POLLERR;  // nothing to wait for on a queue that is not streaming
  else if (!done_.empty())
    events = static_cast<short>(requested & (POLLIN | POLLRDNORM));
  if (events == 0) {
    eventfd_t count = 0;
    eventfd_read(fd, &count);
  }
  return events;
}

void EmulatedCamera::freeBuffers() {
  for (Buffer& buffer : buffers_) {
    ::munmap(buffer.data, buffer.length);
    ::close(buffer.memory);
  }
  buffers_.clear();
  incoming_.clear();
  done_.clear();
}

void EmulatedCamera::stopStreaming(std::unique_lock<std::mutex>& lock) {
  if (producer_.joinable()) {
    stopProducer_ = true;
    changed_.notify_all();
    std::thread producer = std::move(producer_);
    lock.unlock();
    producer.join();
    lock.lock();
    stopProducer_ = false;
  }
  streaming_ = false;
  incoming_.clear();
  done_.clear();
  for (Buffer& buffer : buffers_) buffer.queued = buffer.done = false;
  signal();
}

void* EmulatedCamera::mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end() || !plugged_ || found->second.generation != generation_) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  for (const Buffer& buffer : buffers_) {
    if (buffer.offset != static_cast<std::uint64_t>(offset)) continue;
    if (!(flags & MAP_SHARED) || length == 0 || length > pageAligned(buffer.length)) break;
    return ::mmap(address, length, protection, flags, buffer.memory, 0);
  }
  errno = EINVAL;
  return MAP_FAILED;
}

void EmulatedCamera::deliver(Buffer& buffer, std::uint32_t index) {
  const auto frames = frames_->frames(format_.pixelFormat, format_.size);
  const Bytes& frame = (*frames)[sequence_ % frames->size()];
  const std::uint8_t* data = frame.data();
  std::size_t size = frame.size();
  std::uint32_t flags = 0;
  Bytes other;
  if (!faults_.empty()) {
    ++counters_[VZ_COUNT_FAULTS_SENT];
    switch (faults_.front()) {
      case VZ_FAULT_TRUNCATED: size = size * 3 / 5; break;
      case VZ_FAULT_SHORT: size = size / 2; break;
      case VZ_FAULT_ERROR_FLAG: flags |= V4L2_BUF_FLAG_ERROR; break;
      case VZ_FAULT_NOT_JPEG:
        other.assign(size, 0);
        for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i * 7 + 3);
        data = other.data();
        break;
      case VZ_FAULT_WRONG_SIZE: {
        const FrameSize size2 = format_.size == frames_->nativeSize() ? frames_->halfSize() : frames_->nativeSize();
        const auto wrong = frames_->frames(V4L2_PIX_FMT_MJPEG, size2);
        other = (*wrong)[sequence_ % wrong->size()];
        data = other.data();
        size = other.size();
        break;
      }
    }
    faults_.pop_front();
  }
  size = std::min(size, buffer.length);
  std::memcpy(buffer.data, data, size);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  v4l2_buffer& out = buffer.last;
  std::memset(&out, 0, sizeof out);
  out.index = index;
  out.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  out.memory = V4L2_MEMORY_MMAP;
  out.bytesused = static_cast<std::uint32_t>(size);
  out.length = static_cast<std::uint32_t>(buffer.length);
  out.m.offset = buffer.offset;
  out.field = V4L2_FIELD_NONE;
  out.sequence = sequence_;
  out.timestamp = {now.tv_sec, now.tv_nsec / 1000};
  out.flags = flags | V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC |
              V4L2_BUF_FLAG_TSTAMP_SRC_SOE;
  buffer.queued = false;
  buffer.done = true;
  ++counters_[VZ_COUNT_FRAMES_SENT];
}

void EmulatedCamera::produce() {
  std::unique_lock lock(mutex_);
  // Made before the first frame, outside the lock, so that no call waits for the making.
  const Format format = format_;
  lock.unlock();
  frames_->frames(format.pixelFormat, format.size);
  frames_->frames(V4L2_PIX_FMT_MJPEG, format.size == frames_->nativeSize() ? frames_->halfSize() : frames_->nativeSize());
  lock.lock();
  auto next = std::chrono::steady_clock::now();
  while (!stopProducer_) {
    const auto interval = std::chrono::microseconds(1'000'000LL * format_.intervalNumerator / format_.intervalDenominator);
    if (stepping_) {
      changed_.wait(lock, [&] { return stopProducer_ || !stepping_ || (steps_ > 0 && !stalled_ && !incoming_.empty()); });
      if (stopProducer_) break;
      if (!stepping_) {
        next = std::chrono::steady_clock::now();
        continue;
      }
      --steps_;
    } else {
      next += interval;
      changed_.wait_until(lock, next, [&] { return stopProducer_ || stepping_; });
      if (stopProducer_ || stepping_) continue;
      // A program that stalls the camera's thread gets the next frame at the next tick, not a burst.
      if (std::chrono::steady_clock::now() > next + 4 * interval) next = std::chrono::steady_clock::now();
      if (stalled_) continue;
    }
    ++sequence_;
    // With no buffer queued the camera's frame is lost, as on the wire.
    if (incoming_.empty()) continue;
    const std::uint32_t index = incoming_.front();
    incoming_.pop_front();
    deliver(buffers_[index], index);
    done_.push_back(index);
    signal();
  }
}

void EmulatedCamera::unplug() {
  std::unique_lock lock(mutex_);
  if (!plugged_) return;
  plugged_ = false;
  stopStreaming(lock);
  freeBuffers();
  owner_ = -1;
  controls_.reset();
  sysfs_.unplug();
  signal();
}

void EmulatedCamera::replug() {
  std::lock_guard lock(mutex_);
  if (plugged_) return;
  plug();
  signal();
}

void EmulatedCamera::injectFaults(vz_emulated_fault fault, int count) {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

void EmulatedCamera::setStepping(bool stepping) {
  std::lock_guard lock(mutex_);
  stepping_ = stepping;
  steps_ = 0;
  changed_.notify_all();
}

void EmulatedCamera::step(int frames) {
  std::lock_guard lock(mutex_);
  steps_ += frames;
  changed_.notify_all();
}

void EmulatedCamera::setStalled(bool stalled) {
  std::lock_guard lock(mutex_);
  stalled_ = stalled;
  changed_.notify_all();
}

void EmulatedCamera::setOnlyFormat(std::uint32_t pixelFormat) {
  std::lock_guard lock(mutex_);
  onlyFormat_ = pixelFormat;
}

long EmulatedCamera::counter(vz_emulated_counter which) {
  std::lock_guard lock(mutex_);
  return counters_[which];
}

platform::usb::simulated::SimulatedUsbDevice* EmulatedCamera::usbDevice() {
  std::lock_guard lock(mutex_);
  return usb_.get();
}

}  // namespace emulated
