// The V4L2 and uvcvideo requests on an emulated camera's nodes.
#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "EmulatedCamera.h"

namespace emulated {
namespace {

// The camera has memory for two frames: a program asking for more gets two.
constexpr std::uint32_t kMostBuffers = 2;

// Zeroing the whole field first leaves no old bytes after the text, and copying at most capacity -
// 1 characters keeps a final zero, so longer text is cut but still ends. In the 16-byte driver
// field, "uvcvideo" fills 8 bytes and zeros fill the other 8.
void copyText(std::uint8_t* to, std::size_t capacity, const char* text) {
  std::memset(to, 0, capacity);
  std::strncpy(reinterpret_cast<char*>(to), text, capacity - 1);
}

}  // namespace

// An empty list is how callers learn that a pixel format is unknown: enumerations then end at once
// and a format request falls back to MJPEG. The order matters too, as it gives the enumeration
// index and settles ties for the nearest size.
std::vector<FrameSize> EmulatedCamera::sizesOf(std::uint32_t pixelFormat) const {
  if (pixelFormat == V4L2_PIX_FMT_MJPEG) return {frames_->nativeSize(), frames_->halfSize()};
  if (pixelFormat == V4L2_PIX_FMT_YUYV) return {frames_->halfSize()};
  return {};
}

// A YUYV pixel takes two bytes: 640 wide with 64 bytes of padding gives 640 * 2 + 64 = 1344.
std::uint32_t EmulatedCamera::bytesPerLine(const Format& format) const {
  // Compressed frames have no lines; uvcvideo packs YUYV rows, other drivers align them.
  return format.pixelFormat == V4L2_PIX_FMT_YUYV ? format.size.width * 2 + linePadding_ : 0;
}

std::size_t EmulatedCamera::sizeImage(const Format& format) const {
  // uvcvideo sizes an MJPEG buffer for the camera's largest frame, which these cameras give as
  // that of a raw YUYV picture.
  if (format.pixelFormat == V4L2_PIX_FMT_YUYV) return std::size_t{bytesPerLine(format)} * format.size.height;
  // At 640x360 this gives 640 * 360 * 2 = 460800 bytes. Line padding counts only in the YUYV size
  // above.
  return std::size_t{format.size.width} * format.size.height * 2;
}

// Answers from format_, not from what the caller passed in, so a format must be in format_ before
// it can be reported. Only the fmt union is cleared; the caller's type field stays.
void EmulatedCamera::fillFormat(v4l2_format& format) const {
  std::memset(&format.fmt, 0, sizeof format.fmt);
  auto& pix = format.fmt.pix;
  pix.width = format_.size.width;
  pix.height = format_.size.height;
  pix.pixelformat = format_.pixelFormat;
  pix.field = V4L2_FIELD_NONE;
  pix.bytesperline = bytesPerLine(format_);
  pix.sizeimage = static_cast<std::uint32_t>(sizeImage(format_));
  pix.colorspace = V4L2_COLORSPACE_SRGB;
}

// Overwrites the whole of out, so anything still needed from it must be read before the call. The
// index comes by value for that reason: a caller may pass the index field of the very structure
// being cleared.
void EmulatedCamera::describe(const Buffer& buffer, std::uint32_t index, v4l2_buffer& out) const {
  std::memset(&out, 0, sizeof out);
  out.index = index;
  out.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  out.memory = V4L2_MEMORY_MMAP;
  out.length = static_cast<std::uint32_t>(buffer.length);
  out.m.offset = buffer.offset;
  out.flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
  // As videobuf2 says: mapped only while the program has it mapped.
  if (buffer.mappings > 0) out.flags |= V4L2_BUF_FLAG_MAPPED;
  // A buffer the program holds gets neither the queued nor the done flag.
  if (buffer.state == BufferState::Queued) out.flags |= V4L2_BUF_FLAG_QUEUED;
  if (buffer.state == BufferState::Done) out.flags |= V4L2_BUF_FLAG_DONE;
}

// Runs each request under mutex_ and turns the helpers' answer, 0 or a positive errno code, into
// the C library's 0 or -1 with errno set.
int EmulatedCamera::ioctl(int fd, unsigned long request, void* argument) {
  std::unique_lock lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end()) {
    errno = EBADF;
    return -1;
  }
  // A copy, because some requests let go of the lock on the way, and a reference into open_ would
  // dangle if the entry were removed meanwhile.
  const OpenNode node = found->second;
  // The generation tells plugs apart: a descriptor of generation 1 goes on answering ENODEV after
  // a re-plug has made the current one 2, though a camera is plugged in again.
  if (!plugged_ || node.generation != generation_) {
    ++counters_[VZ_COUNT_GONE_ANSWERS];
    errno = ENODEV;
    return -1;
  }
  const int error = streamIoctl(fd, node, request, argument, lock);
  if (error == EBUSY) ++counters_[VZ_COUNT_BUSY_REFUSALS];
  if (error == 0) return 0;
  errno = error;
  return -1;
}

// Entered and left with the lock held, though starting a stream or waiting for a frame releases it
// in between. Returns 0 or a positive errno code and leaves errno itself to ioctl.
int EmulatedCamera::streamIoctl(int fd, const OpenNode& node, unsigned long request, void* argument,
                                std::unique_lock<std::mutex>& lock) {
  if (!argument) return EFAULT;
  if (request == VIDIOC_QUERYCAP) {
    auto& capability = *static_cast<v4l2_capability*>(argument);
    std::memset(&capability, 0, sizeof capability);
    copyText(capability.driver, sizeof capability.driver, "uvcvideo");
    copyText(capability.card, sizeof capability.card, description_.card);
    copyText(capability.bus_info, sizeof capability.bus_info, description_.busInfo);
    capability.version = 0x060100;
    // capabilities speaks for the whole device, so it names both capture and metadata on either
    // node. device_caps speaks for the opened node alone, and is what a program must read to tell
    // the two apart.
    capability.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING |
                              V4L2_CAP_EXT_PIX_FORMAT | V4L2_CAP_DEVICE_CAPS;
    capability.device_caps = (node.capture ? V4L2_CAP_VIDEO_CAPTURE : V4L2_CAP_META_CAPTURE) |
                             V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    return 0;
  }
  // Beyond VIDIOC_QUERYCAP the metadata node serves nothing. The comparison binds tighter than the
  // conditional, so the two control requests get EINVAL and the rest ENOTTY.
  if (!node.capture) return request == VIDIOC_QUERYCTRL || request == VIDIOC_G_CTRL ? EINVAL : ENOTTY;

  switch (request) {
    case VIDIOC_ENUM_FMT: {
      auto& description = *static_cast<v4l2_fmtdesc*>(argument);
      if (description.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || description.index > 1) return EINVAL;
      // Saved before the structure is cleared, as the index arrives in that same structure.
      const std::uint32_t index = description.index;
      std::memset(&description, 0, sizeof description);
      description.index = index;
      description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      description.pixelformat = index == 0 ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
      description.flags = index == 0 ? V4L2_FMT_FLAG_COMPRESSED : 0;
      copyText(description.description, sizeof description.description, index == 0 ? "Motion-JPEG" : "YUYV 4:2:2");
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto& size = *static_cast<v4l2_frmsizeenum*>(argument);
      const auto sizes = sizesOf(size.pixel_format);
      // Also refuses an unknown pixel format: its list is empty, so even index 0 is past the end.
      if (size.index >= sizes.size()) return EINVAL;
      size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
      size.discrete = {sizes[size.index].width, sizes[size.index].height};
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto& interval = *static_cast<v4l2_frmivalenum*>(argument);
      const auto sizes = sizesOf(interval.pixel_format);
      // The size must be one listed for this pixel format exactly; unlike a format request,
      // nothing is rounded to the nearest.
      const bool known = std::find(sizes.begin(), sizes.end(), FrameSize{interval.width, interval.height}) != sizes.end();
      // The full rate and half of it, so 30 gives 1/30 and 1/15. At a rate of 1 the integer half
      // would be 0, an interval with a zero denominator, so only one is listed.
      const std::uint32_t count = rate_ >= 2 ? 2 : 1;
      if (!known || interval.index >= count) return EINVAL;
      interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
      interval.discrete = {1, interval.index == 0 ? rate_ : rate_ / 2};
      return 0;
    }
    case VIDIOC_G_FMT: {
      auto& format = *static_cast<v4l2_format*>(argument);
      if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      fillFormat(format);
      return 0;
    }
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
      auto& format = *static_cast<v4l2_format*>(argument);
      if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      // Buffers are sized from the format when they are allocated, so the format must not change
      // under them. Trying a format changes nothing and is allowed at any time.
      if (request == VIDIOC_S_FMT && (!buffers_.empty() || streaming_ || (owner_ >= 0 && owner_ != fd)))
        return EBUSY;
      // Starting from the current format carries the frame interval over unchanged.
      Format chosen = format_;
      // An unknown pixel format gets the camera's first; the size is the nearest it has.
      chosen.pixelFormat = sizesOf(format.fmt.pix.pixelformat).empty() ? V4L2_PIX_FMT_MJPEG : format.fmt.pix.pixelformat;
      // Must come before the sizes are looked up, so that the size is chosen among those of the
      // format really granted.
      if (onlyFormat_ != 0) chosen.pixelFormat = onlyFormat_;
      const auto sizes = sizesOf(chosen.pixelFormat);
      const FrameSize wanted = onlySize_ == FrameSize{} ? FrameSize{format.fmt.pix.width, format.fmt.pix.height} : onlySize_;
      // Sum of the differences in width and height, taken as signed numbers since unsigned ones
      // would wrap. With 1280x720 and 640x360 to choose from, a wish for 800x600 is 480 + 120 =
      // 600 from the first and 160 + 240 = 400 from the second, so 640x360 wins.
      const auto distance = [&](const FrameSize& size) {
        return std::abs(static_cast<long>(size.width) - static_cast<long>(wanted.width)) +
               std::abs(static_cast<long>(size.height) - static_cast<long>(wanted.height));
      };
      chosen.size = *std::min_element(sizes.begin(), sizes.end(),
                                      [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
      // fillFormat reads format_, so the choice is put there for the answer and, when only trying,
      // taken out again. The lock is held throughout.
      const Format kept = format_;
      format_ = chosen;
      fillFormat(format);
      if (request == VIDIOC_TRY_FMT) format_ = kept;
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      auto& parameters = *static_cast<v4l2_streamparm*>(argument);
      if (parameters.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      if (request == VIDIOC_S_PARM) {
        if (streaming_) return EBUSY;
        const auto& wanted = parameters.parm.capture.timeperframe;
        // The nearest interval the camera lists: whole frames per second of the rate or half of it.
        const double rate = wanted.numerator ? static_cast<double>(wanted.denominator) / wanted.numerator : rate_;
        // With a rate of 30, a wish for 1/20 is 5 from 15 and 10 from 30, so half is taken. A tie,
        // as at 2/45, keeps the full rate.
        const bool half = rate_ >= 2 && std::abs(rate - rate_ / 2) < std::abs(rate - rate_);
        format_.intervalNumerator = 1;
        format_.intervalDenominator = half ? rate_ / 2 : rate_;
        // A camera that keeps a rate of its own (slower in poor light, fixed by its firmware)
        // says so in its answer.
        if (grantedRate_ > 0) format_.intervalDenominator = grantedRate_;
      }
      // Cleared only now, as the wanted interval was read from this same union.
      std::memset(&parameters.parm, 0, sizeof parameters.parm);
      parameters.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
      parameters.parm.capture.timeperframe = {format_.intervalNumerator, format_.intervalDenominator};
      parameters.parm.capture.readbuffers = 0;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      auto& buffers = *static_cast<v4l2_requestbuffers*>(argument);
      if (buffers.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffers.memory != V4L2_MEMORY_MMAP) return EINVAL;
      if ((owner_ >= 0 && owner_ != fd) || streaming_) return EBUSY;
      // Each accepted request replaces the earlier buffers instead of adding to them. A count of 0
      // thus just releases them and leaves the camera without an owner, free for another
      // descriptor.
      freeBuffers();
      owner_ = -1;
      ++allocation_;
      buffers.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
      if (buffers.count == 0) return 0;
      buffers.count = std::min(buffers.count, kMostBuffers);
      const std::size_t length = sizeImage(format_);
      std::uint32_t offset = 0;
      for (std::uint32_t i = 0; i < buffers.count; ++i) {
        Buffer buffer;
        buffer.memory = ::memfd_create("emulated-v4l2-buffer", MFD_CLOEXEC);
        if (buffer.memory < 0 || ::ftruncate(buffer.memory, static_cast<off_t>(length)) != 0) return ENOMEM;
        // A shared mapping, so that what is written through it reaches the memfd and any other
        // mapping of it.
        buffer.data = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, buffer.memory, 0);
        if (buffer.data == MAP_FAILED) return ENOMEM;
        // Memory the camera has written before: whatever a frame leaves unwritten is not blank.
        std::memset(buffer.data, 0x5A, length);
        buffer.length = length;
        buffer.offset = offset;
        // Offsets advance by whole pages: with 4096-byte pages, buffers of 460800 bytes (112.5
        // pages) lie 462848 bytes apart.
        offset += static_cast<std::uint32_t>(pageAligned(length));
        buffers_.push_back(buffer);
      }
      owner_ = fd;
      return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF: return bufferIoctl(fd, node, request, *static_cast<v4l2_buffer*>(argument), lock);
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
      if (*static_cast<const int*>(argument) != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      // Without an owner there are no buffers asked for yet, which is a wrong call; with another
      // owner the camera is in use.
      if (owner_ != fd) return owner_ < 0 ? EINVAL : EBUSY;
      if (request == VIDIOC_STREAMOFF) {
        stopStreaming(lock);
        return 0;
      }
      if (streaming_) return 0;
      if (buffers_.empty()) return EINVAL;
      // A camera sends its first frame within moments of its start: the frames of the stream's
      // format (and those of the other size, for a fault) are made first, outside the lock, as
      // the making may take seconds on a loaded machine.
      const Format format = format_;
      lock.unlock();
      frames_->frames(format.pixelFormat, format.size);
      frames_->frames(V4L2_PIX_FMT_MJPEG, format.size == frames_->nativeSize() ? frames_->halfSize() : frames_->nativeSize());
      lock.lock();
      // While the lock was released the camera may have been unplugged, the buffers freed or the
      // stream started by another thread, so all of it is checked again. Without the last check a
      // second start would assign to a std::thread still running, which ends the process.
      if (!plugged_ || node.generation != generation_) return ENODEV;
      if (owner_ != fd || buffers_.empty()) return EINVAL;
      if (streaming_) return 0;
      streaming_ = true;
      ++counters_[VZ_COUNT_STREAMS_STARTED];
      producer_ = std::thread([this] { produce(); });
      return 0;
    }
    // The controls' answers go back as they are, so they too must be 0 or a positive errno code,
    // and an EBUSY among them is counted by ioctl.
    case VIDIOC_QUERYCTRL: return controls_->query(*static_cast<v4l2_queryctrl*>(argument));
    case VIDIOC_QUERYMENU: return controls_->queryMenu(*static_cast<v4l2_querymenu*>(argument));
    case VIDIOC_G_CTRL: return controls_->get(*static_cast<v4l2_control*>(argument));
    case VIDIOC_S_CTRL: return controls_->set(*static_cast<const v4l2_control*>(argument));
    case UVCIOC_CTRL_QUERY: {
      auto& query = *static_cast<uvc_xu_control_query*>(argument);
      return controls_->extensionUnitQuery(query.unit, query.selector, query.query, query.size, query.data);
    }
    default: return ENOTTY;
  }
}

// Dequeuing ignores the caller's index and hands out the buffer at the front of done_; querying
// and queuing act on the index given. Entered and left with the lock held.
int EmulatedCamera::bufferIoctl(int fd, const OpenNode& node, unsigned long request, v4l2_buffer& buffer,
                                std::unique_lock<std::mutex>& lock) {
  if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (owner_ >= 0 && owner_ != fd) return EBUSY;
  if (request == VIDIOC_DQBUF) {
    if (!streaming_) return EINVAL;
    if (done_.empty()) {
      if (node.nonBlocking) return EAGAIN;
      // Waiting releases the mutex, so other calls can run meanwhile. An unplug or the end of the
      // stream must also end the wait, or the reader would sleep on with no frame to come.
      changed_.wait(lock, [&] { return !done_.empty() || !streaming_ || !plugged_; });
      if (!plugged_) return ENODEV;
      // Still no frame with the camera plugged in means that the stream was stopped.
      if (done_.empty()) return EINVAL;
    }
    const std::uint32_t index = done_.front();
    done_.pop_front();
    Buffer& slot = buffers_[index];
    slot.state = BufferState::Dequeued;
    // Replaces the caller's whole structure with the description kept with the buffer. Its flags
    // are then brought up to date: the buffer is no longer waiting, and it may have been mapped
    // since.
    buffer = slot.last;
    buffer.flags &= ~V4L2_BUF_FLAG_DONE;
    if (slot.mappings > 0) buffer.flags |= V4L2_BUF_FLAG_MAPPED;
    return 0;
  }
  // Refuses every index when no buffers are allocated.
  if (buffer.index >= buffers_.size()) return EINVAL;
  Buffer& slot = buffers_[buffer.index];
  if (request == VIDIOC_QBUF) {
    // videobuf2 queues only a buffer the program holds: one queued already, or filled and
    // waiting to be dequeued, is refused.
    if (slot.state != BufferState::Dequeued) {
      ++counters_[VZ_COUNT_REFUSED_REQUEUES];
      return EINVAL;
    }
    // Only a buffer that held a frame counts as returned, so the first queuing after an allocation
    // does not.
    if (slot.filled) ++counters_[VZ_COUNT_FRAMES_RETURNED];
    slot.filled = false;
    slot.state = BufferState::Queued;
    incoming_.push_back(buffer.index);
    changed_.notify_all();
  }
  // After a queuing the state is already Queued, so the answer carries the queued flag.
  describe(slot, buffer.index, buffer);
  return 0;
}

}  // namespace emulated
