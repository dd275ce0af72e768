/*
 * Plays a V4L2 camera inside the process: an opened node is an eventfd, and a producer thread
 * fills shared buffers from stored JPEG frames. A buffer's index waits in incoming_, moves to
 * done_ once deliver() has filled it, and signal() then wakes the open descriptors. mutex_ guards
 * this state and changed_ wakes the producer; stopStreaming() gives up the mutex while it joins
 * that thread. A plugging starts a new generation, and descriptors from an earlier one report
 * errors from then on.
 */
#include "EmulatedCamera.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace emulated {
namespace {

constexpr const char* kNodePrefix = "/dev/video";

// Accepts the prefix followed by digits alone: "/dev/video12" gives 12, while "/dev/video" and
// "/dev/video1a" give nothing.
std::optional<int> nodeNumber(const char* path) {
  if (!path || std::strncmp(path, kNodePrefix, std::strlen(kNodePrefix)) != 0) return std::nullopt;
  const char* digits = path + std::strlen(kNodePrefix);
  if (!*digits) return std::nullopt;
  for (const char* c = digits; *c; ++c)
    if (*c < '0' || *c > '9') return std::nullopt;
  return std::atoi(digits);
}

}  // namespace

EmulatedCamera::EmulatedCamera(CameraDescription description, EmulatedSysfs& sysfs)
    : description_(std::move(description)), sysfs_(sysfs), usb_(description_.usb) {
  frames_ = std::make_unique<EmulatedFrames>(description_.framesPath);
  // A rate that is not a positive number is ignored and rate_ keeps its default.
  if (const char* rate = std::getenv("VISUALIZER_EMULATED_FRAME_RATE"); rate && std::atoi(rate) > 0)
    rate_ = static_cast<std::uint32_t>(std::atoi(rate));
  if (frames_->empty())
    std::fprintf(stderr, "emulated devices: no JPEG frames in %s, so no %s\n", description_.framesPath.c_str(),
                 description_.card);
}

void EmulatedCamera::plug() {
  std::lock_guard lock(mutex_);
  if (plugged_ || frames_->empty()) return;
  ++generation_;
  usb_ = description_.usb;
  // A plugging takes two node numbers, so a replugged camera comes back under new ones: from a
  // base of 4, the first gives 4 and 5, the second 6 and 7.
  usb_.captureNode = description_.usb.captureNode + 2 * (generation_ - 1);
  usb_.metadataNode = usb_.captureNode + 1;
  plugged_ = true;
  usbDevice_ = description_.makeUsbDevice();
  controls_ = std::make_unique<EmulatedControls>(*usbDevice_, description_.entities);
  format_ = Format{V4L2_PIX_FMT_MJPEG, frames_->nativeSize(), 1, rate_};
  faults_.clear();
  sysfs_.plug(usb_);
  counters_[VZ_COUNT_CAPTURE_NODE] = usb_.captureNode;
  signal();
}

std::vector<std::string> EmulatedCamera::nodePaths() {
  std::lock_guard lock(mutex_);
  if (!plugged_) return {};
  return {kNodePrefix + std::to_string(usb_.captureNode), kNodePrefix + std::to_string(usb_.metadataNode)};
}

bool EmulatedCamera::ownsNode(const char* path) {
  const auto number = nodeNumber(path);
  std::lock_guard lock(mutex_);
  return plugged_ && number && (*number == usb_.captureNode || *number == usb_.metadataNode);
}

int EmulatedCamera::open(const char* path, int flags) {
  const auto number = nodeNumber(path);
  std::lock_guard lock(mutex_);
  if (!plugged_ || !number || (*number != usb_.captureNode && *number != usb_.metadataNode)) {
    errno = ENOENT;
    return -1;
  }
  // A real descriptor keeps the number unique in the process and lets the kernel poll it. It is
  // non-blocking whatever the program asked for, since pollEvents() reads it under the mutex; the
  // program's own choice is kept in OpenNode.
  const int fd = ::eventfd(0, EFD_NONBLOCK | ((flags & O_CLOEXEC) ? EFD_CLOEXEC : 0));
  if (fd < 0) return -1;
  open_[fd] = OpenNode{generation_, *number == usb_.captureNode, (flags & O_NONBLOCK) != 0};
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
  // All open descriptors are woken, whatever changed; pollEvents() then decides what the news
  // means for one of them.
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
  else if (!found->second.capture || fd != owner_ || !streaming_)
    events = POLLERR;  // nothing to wait for on a queue that is not streaming
  else if (!done_.empty())
    events = static_cast<short>(requested & (POLLIN | POLLRDNORM));
  // The wake-up brought nothing for this descriptor. Its count is drained so that the kernel stops
  // reporting it readable, and under the mutex, so that no frame can be finished between the check
  // and the read.
  if (events == 0) {
    eventfd_t count = 0;
    eventfd_read(fd, &count);
  }
  return events;
}

// Unmaps only the camera's own view. Memory the program has mapped stays valid until it unmaps it.
// Both queues hold indexes into buffers_, so they are emptied with it.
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
    // The producer needs the mutex to see stopProducer_ and leave, so joining with it held would
    // deadlock. Moving the thread out first leaves producer_ not joinable, and another caller
    // entering meanwhile does not join it again.
    std::thread producer = std::move(producer_);
    lock.unlock();
    producer.join();
    lock.lock();
    stopProducer_ = false;
  }
  streaming_ = false;
  incoming_.clear();
  done_.clear();
  // The driver hands every buffer back to the program; frames it never dequeued are lost.
  for (Buffer& buffer : buffers_) {
    if (buffer.state != BufferState::Dequeued) buffer.filled = false;
    buffer.state = BufferState::Dequeued;
  }
  signal();
}

// The offset only selects a buffer; the mapping itself starts at the beginning of that buffer's
// memory. An unknown offset, a mapping that is not shared, or a length of zero or beyond the
// buffer's whole pages gives EINVAL.
void* EmulatedCamera::mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset,
                           std::uint64_t& mappingKey) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end() || !plugged_ || found->second.generation != generation_) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  for (std::size_t index = 0; index < buffers_.size(); ++index) {
    Buffer& buffer = buffers_[index];
    if (buffer.offset != static_cast<std::uint64_t>(offset)) continue;
    if (!(flags & MAP_SHARED) || length == 0 || length > pageAligned(buffer.length)) break;
    void* mapped = ::mmap(address, length, protection, flags, buffer.memory, 0);
    if (mapped == MAP_FAILED) return mapped;
    ++buffer.mappings;
    ++counters_[VZ_COUNT_APP_MAPPINGS];
    // The low 16 bits are the index, the rest the allocation: allocation 3, index 2 gives 196610.
    mappingKey = allocation_ << 16 | index;
    return mapped;
  }
  errno = EINVAL;
  return MAP_FAILED;
}

void EmulatedCamera::unmapped(std::uint64_t mappingKey) {
  std::lock_guard lock(mutex_);
  --counters_[VZ_COUNT_APP_MAPPINGS];
  const std::size_t index = mappingKey & 0xFFFF;
  // If the key's allocation is no longer the current one, its index may name another buffer, so
  // only the total above is lowered.
  if ((mappingKey >> 16) == allocation_ && index < buffers_.size()) --buffers_[index].mappings;
}

// Returns the bytes used, padding included. With rows of 1280 bytes in lines of 1344, row 2 starts
// at byte 2688, and 480 rows count as 645120 bytes. Input too long for the buffer is cut, in the
// padded case to whole rows.
std::size_t EmulatedCamera::copyFrame(Buffer& buffer, const std::uint8_t* data, std::size_t size) const {
  const std::uint32_t line = bytesPerLine(format_);
  const std::uint32_t row = format_.size.width * 2;
  if (format_.pixelFormat != V4L2_PIX_FMT_YUYV || line == row) {
    size = std::min(size, buffer.length);
    std::memcpy(buffer.data, data, size);
    return size;
  }
  // Each row at the start of its longer line; the padding holds whatever the camera left there.
  auto* to = static_cast<std::uint8_t*>(buffer.data);
  const std::size_t rows = std::min<std::size_t>(size / row, buffer.length / line);
  for (std::size_t y = 0; y < rows; ++y) {
    std::memcpy(to + y * line, data + y * row, row);
    std::memset(to + y * line + row, static_cast<int>(0x80 ^ y), line - row);
  }
  return rows * line;
}

void EmulatedCamera::deliver(Buffer& buffer, std::uint32_t index) {
  const auto frames = frames_->frames(format_.pixelFormat, format_.size);
  // A frozen camera goes on sending, each time the frame it froze on.
  if (!usbDevice_->firmware().isPictureFrozen()) shownFrame_ = sequence_;
  const Bytes& frame = (*frames)[shownFrame_ % frames->size()];
  const std::uint8_t* data = frame.data();
  std::size_t size = frame.size();
  std::size_t used = 0;
  std::uint32_t flags = 0;
  Bytes other;
  std::optional<vz_emulated_fault> fault;
  // One fault is spent per delivered frame, in the order injected. A frame lost for want of a
  // buffer does not reach this point and leaves the queue as it was.
  if (!faults_.empty()) {
    fault = faults_.front();
    faults_.pop_front();
    ++counters_[VZ_COUNT_FAULTS_SENT];
    switch (*fault) {
      case VZ_FAULT_TRUNCATED: size = size * 3 / 5; break;
      case VZ_FAULT_ERROR_FLAG: flags |= V4L2_BUF_FLAG_ERROR; break;
      case VZ_FAULT_NOT_JPEG:
        other.assign(size, 0);
        // The bytes run 3, 10, 17 and so on, wrapping at 256, so the data does not open with
        // JPEG's FF D8 marker.
        for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i * 7 + 3);
        data = other.data();
        break;
      case VZ_FAULT_WRONG_SIZE: {
        const FrameSize size2 = format_.size == frames_->nativeSize() ? frames_->halfSize() : frames_->nativeSize();
        const auto wrong = frames_->frames(V4L2_PIX_FMT_MJPEG, size2);
        // Copied into other, because wrong ends with this block while data is read after the
        // switch.
        other = (*wrong)[sequence_ % wrong->size()];
        data = other.data();
        size = other.size();
        break;
      }
      case VZ_FAULT_SHORT: break;
    }
  }
  used = copyFrame(buffer, data, size);
  // The end of the frame was lost on the wire: the buffer still holds it whole from an earlier,
  // alike frame, but only the bytes counted are this one's.
  if (fault == VZ_FAULT_SHORT) used /= 2;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  v4l2_buffer& out = buffer.last;
  describe(buffer, index, out);
  out.bytesused = static_cast<std::uint32_t>(used);
  out.field = V4L2_FIELD_NONE;
  out.sequence = sequence_;
  out.timestamp = {now.tv_sec, now.tv_nsec / 1000};
  // The state becomes Done only below, so a queued flag from describe() is taken out here.
  out.flags = (out.flags & ~V4L2_BUF_FLAG_QUEUED) | flags | V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TSTAMP_SRC_SOE;
  buffer.state = BufferState::Done;
  buffer.filled = true;
  ++counters_[VZ_COUNT_FRAMES_SENT];
}

bool EmulatedCamera::stalledNow(std::chrono::steady_clock::time_point streamStart) const {
  // A stallAfter_ of zero switches the timed stall off; otherwise it counts from the start of the
  // stream.
  return stalled_ || (stallAfter_.count() > 0 && std::chrono::steady_clock::now() - streamStart >= stallAfter_);
}

// Runs on the producer thread and holds the mutex except while waiting on changed_, so buffers and
// format stay put during a delivery.
void EmulatedCamera::produce() {
  std::unique_lock lock(mutex_);
  const auto streamStart = std::chrono::steady_clock::now();
  auto next = streamStart;
  while (!stopProducer_) {
    // An interval of 1/30 s gives 33333 microseconds.
    const auto interval = std::chrono::microseconds(1'000'000LL * format_.intervalNumerator / format_.intervalDenominator);
    int sending = 1;
    if (stepping_) {
      changed_.wait(lock, [&] {
        // While stalled, steps and bursts stay pending; only a stop or the end of stepping gets
        // through.
        if (stopProducer_ || !stepping_ || stalled_) return stopProducer_ || !stepping_;
        // A burst waits until it has a buffer for all its frames, so none of them is lost.
        if (burst_ > 0) return incoming_.size() >= static_cast<std::size_t>(burst_);
        return steps_ > 0 && !incoming_.empty();
      });
      if (stopProducer_) break;
      if (!stepping_) {
        // The clock starts afresh, so that ticks missed while stepping are not made up.
        next = std::chrono::steady_clock::now();
        continue;
      }
      if (burst_ > 0) {
        // Several frames at one moment, as after the program's thread was kept off the processor.
        sending = burst_;
        burst_ = 0;
      } else {
        --steps_;
      }
    } else {
      // Adding to the last tick instead of to the present time keeps small delays from adding up.
      next += interval;
      changed_.wait_until(lock, next, [&] { return stopProducer_ || stepping_; });
      if (stopProducer_ || stepping_) continue;
      // A program that stalls the camera's thread gets the next frame at the next tick, not a burst.
      if (std::chrono::steady_clock::now() > next + 4 * interval) next = std::chrono::steady_clock::now();
      // Stalled, the camera stays plugged in and streaming and sends nothing: no error, no frame.
      if (stalledNow(streamStart)) continue;
    }
    for (int i = 0; i < sending; ++i) {
      // Counted before the buffer check, so a lost frame shows as a gap in the sequence numbers.
      ++sequence_;
      // With no buffer queued the camera's frame is lost, as on the wire.
      if (incoming_.empty()) continue;
      const std::uint32_t index = incoming_.front();
      incoming_.pop_front();
      deliver(buffers_[index], index);
      done_.push_back(index);
    }
    signal();
  }
}

void EmulatedCamera::unplug() {
  std::unique_lock lock(mutex_);
  if (!plugged_) return;
  // Cleared before stopStreaming(), which releases the mutex for a while: calls that come in then
  // already find the camera gone, and descriptors it wakes report an error and hang-up.
  plugged_ = false;
  stopStreaming(lock);
  freeBuffers();
  owner_ = -1;
  // The controls were built on *usbDevice_ and go first; the device itself stays until the next
  // plug() replaces it.
  controls_.reset();
  sysfs_.unplug(usb_);
  signal();
}

void EmulatedCamera::injectFaults(vz_emulated_fault fault, int count) {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

void EmulatedCamera::setStepping(bool stepping) {
  std::lock_guard lock(mutex_);
  stepping_ = stepping;
  // Steps or a burst still pending do not carry over into the new mode.
  steps_ = 0;
  burst_ = 0;
  changed_.notify_all();
}

void EmulatedCamera::step(int frames) {
  std::lock_guard lock(mutex_);
  // Steps add up over calls, while burst() replaces a burst not yet sent.
  steps_ += frames;
  changed_.notify_all();
}

void EmulatedCamera::burst(int frames) {
  std::lock_guard lock(mutex_);
  burst_ = frames;
  changed_.notify_all();
}

void EmulatedCamera::setStalled(bool stalled) {
  std::lock_guard lock(mutex_);
  stalled_ = stalled;
  changed_.notify_all();
}

void EmulatedCamera::setStallAfter(double seconds) {
  std::lock_guard lock(mutex_);
  stallAfter_ = std::chrono::duration<double>(std::max(seconds, 0.0));
}

void EmulatedCamera::setOnlyFormat(std::uint32_t pixelFormat) {
  std::lock_guard lock(mutex_);
  onlyFormat_ = pixelFormat;
}

void EmulatedCamera::setOnlySize(FrameSize size) {
  std::lock_guard lock(mutex_);
  onlySize_ = size;
}

void EmulatedCamera::setLinePadding(std::uint32_t bytes) {
  std::lock_guard lock(mutex_);
  linePadding_ = bytes;
}

void EmulatedCamera::setGrantedRate(std::uint32_t framesPerSecond) {
  std::lock_guard lock(mutex_);
  grantedRate_ = framesPerSecond;
}

void EmulatedCamera::failControls(int error, int count) {
  std::lock_guard lock(mutex_);
  // Controls exist only while the camera is plugged in; without them the request is dropped, not
  // kept for the next plugging.
  if (controls_) controls_->failControls(error, count);
}

void EmulatedCamera::failExtensionUnit(int error, int count) {
  std::lock_guard lock(mutex_);
  if (controls_) controls_->failExtensionUnit(error, count);
}

void EmulatedCamera::setAutoModeRefusal(int error) {
  std::lock_guard lock(mutex_);
  if (controls_) controls_->setAutoModeRefusal(error);
}

long EmulatedCamera::counter(vz_emulated_counter which) {
  std::lock_guard lock(mutex_);
  return counters_[which];
}

// Null until the first successful plug(). The pointer is not to be kept across a later plug(),
// which puts a new device in its place.
platform::usb::simulated::SimulatedUsbDevice* EmulatedCamera::usbDevice() {
  std::lock_guard lock(mutex_);
  return usbDevice_.get();
}

}  // namespace emulated
