/*
 * Answers UVC control requests on an open video node instead of on the USB device.
 * sendControlRequest finds the addressed entity in the list given at construction, then passes an
 * extension-unit request through as raw bytes or lets answerThroughV4l2 translate it, with
 * NodeControls as its access to the node. Both ways share the one descriptor, which stays open
 * until the interface is destroyed.
 */
#include "platform/usb/linux/UvcDriverInterface.h"

#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/usb/linux/UvcV4l2Bridge.h"

namespace platform::usb::linux_usb {
namespace {

// Repeats a call that a signal interrupted, so callers see only other failures, as a negative
// result with errno set.
int retryingIoctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Borrows the descriptor without closing it, so it must not outlive the interface that owns the
// node.
class NodeControls : public V4l2Controls {
 public:
  explicit NodeControls(int fd) : fd_(fd) {}

  std::optional<V4l2ControlRange> query(std::uint32_t id) override {
    v4l2_queryctrl query{};
    query.id = id;
    // A control the driver flags as disabled counts as absent, just like an unknown id.
    if (retryingIoctl(fd_, VIDIOC_QUERYCTRL, &query) < 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED))
      return std::nullopt;
    return V4l2ControlRange{query.minimum, query.maximum, query.step, query.default_value,
                            (query.flags & V4L2_CTRL_FLAG_READ_ONLY) != 0,
                            (query.flags & V4L2_CTRL_FLAG_INACTIVE) != 0};
  }

  std::optional<std::int32_t> get(std::uint32_t id) override {
    v4l2_control control{};
    control.id = id;
    if (retryingIoctl(fd_, VIDIOC_G_CTRL, &control) < 0) return std::nullopt;
    return control.value;
  }

  bool set(std::uint32_t id, std::int32_t value) override {
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return retryingIoctl(fd_, VIDIOC_S_CTRL, &control) == 0;
  }

 private:
  int fd_;
};

}  // namespace

UvcDriverInterface::UvcDriverInterface(int fd, std::uint8_t interfaceNumber,
                                       std::vector<VideoControlEntity> entities)
    : fd_(fd), number_(interfaceNumber), entities_(std::move(entities)) {}

UvcDriverInterface::~UvcDriverInterface() { ::close(fd_); }

bool UvcDriverInterface::sendControlRequest(ControlRequest& request) {
  request.lengthDone = 0;
  // Must come before data() is taken below: the ioctl gets a bare pointer and wLength as the size,
  // so the buffer has to hold that many bytes.
  request.data.resize(request.wLength);
  // The high bytes carry the address: wIndex 0x0400 with wValue 0x0900 means entity 4, selector 9.
  const std::uint8_t entityId = request.wIndex >> 8;
  const std::uint8_t selector = request.wValue >> 8;
  const auto entity = std::find_if(entities_.begin(), entities_.end(),
                                   [&](const VideoControlEntity& e) { return e.id == entityId; });
  if (entity == entities_.end()) return false;

  if (entity->kind == EntityKind::ExtensionUnit) {
    uvc_xu_control_query query{};
    query.unit = entityId;
    query.selector = selector;
    query.query = request.bRequest;
    query.size = request.wLength;
    query.data = request.data.data();
    if (retryingIoctl(fd_, UVCIOC_CTRL_QUERY, &query) < 0) return false;
    // The ioctl reports no byte count, so success counts as the full length.
    request.lengthDone = request.wLength;
    return true;
  }

  NodeControls controls(fd_);
  const auto mapping = v4l2MappingFor(entity->kind, selector);
  return mapping && answerThroughV4l2(request, *mapping, controls);
}

}  // namespace platform::usb::linux_usb
