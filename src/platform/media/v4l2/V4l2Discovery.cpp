/*
 * Finds the machine's video nodes and turns each one that can capture and stream into a camera
 * object, reusing the object of an earlier discovery when the same camera is still on the same
 * node. Each node is opened only long enough to ask the driver about it; sysfs then supplies the
 * USB identity. A map shared under a mutex links one discovery to the next, and a final pass over
 * it marks the cameras that were not found again as disconnected.
 */
#include "platform/media/v4l2/V4l2Discovery.h"

#include <fcntl.h>
#include <glob.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/media/UsbCameraIdentity.h"
#include "platform/media/v4l2/SysfsUsbDevice.h"
#include "platform/media/v4l2/V4l2Camera.h"

namespace platform::media::v4l2 {
namespace {

std::vector<std::string> videoNodes() {
  std::vector<std::string> nodes;
  glob_t found{};
  if (glob("/dev/video*", 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) nodes.emplace_back(found.gl_pathv[i]);
  globfree(&found);
  // /dev/video10 after /dev/video9.
  std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return nodes;
}

// A device is kept while it stays plugged in, so a discovery during streaming hands out the
// object that streams instead of a second one for the same node.
std::mutex g_knownMutex;
// Weak pointers, so the map never keeps a camera alive: once its last owner lets go, lock() gives
// null and the next discovery erases the entry.
std::map<std::string, std::weak_ptr<V4l2Camera>> g_known;  // by unique ID; guarded by g_knownMutex

// Gives null for a node that cannot be opened, does not stream captured video or lists no usable
// format. The descriptor is closed on every path, since a camera opens its node itself when a
// stream starts.
CaptureDevicePtr probe(const std::string& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  v4l2_capability capability{};
  const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
  // capabilities covers the whole physical device, device_caps just the node that was opened.
  // Without the second, a metadata node would pass for a capture node of the same camera.
  const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS)
                                 ? capability.device_caps
                                 : capability.capabilities;
  // Metadata and output nodes of the same camera are skipped.
  if (!queried || !(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
    ::close(fd);
    return nullptr;
  }
  const std::string name(reinterpret_cast<const char*>(capability.card));
  const auto usb = sysfsUsbDevice("/sys/class/video4linux/" + node.substr(node.rfind('/') + 1));
  CaptureDeviceIdentity identity{"", name, "", CaptureDeviceType::BuiltInWideAngleCamera,
                                 MediaType::Video, ""};
  const auto location = usb ? usbLocationId(usb->busNumber, usb->portPath) : std::nullopt;
  if (usb && location) {
    identity.uniqueID = usbCameraUniqueID(*location, usb->vendor, usb->product);
    identity.modelID = usbCameraModelID(usb->vendor, usb->product);
    identity.deviceType =
        usb->fixed ? CaptureDeviceType::BuiltInWideAngleCamera : CaptureDeviceType::ExternalUnknown;
    identity.usbDevicePath = usb->devicePath;
  } else {
    // Without a USB location the driver's bus string has to tell cameras apart, and the type stays
    // built-in.
    identity.uniqueID = "v4l2:" + std::string(reinterpret_cast<const char*>(capability.bus_info));
    identity.modelID = std::string(reinterpret_cast<const char*>(capability.driver));
  }

  std::lock_guard lock(g_knownMutex);
  // The lookup inserts an empty entry for a new ID. If the node then turns out to have no formats,
  // that entry stays expired until discoverCameras erases it.
  if (auto known = g_known[identity.uniqueID].lock();
      known && known->isConnected() && known->nodePath() == node) {
    ::close(fd);
    return known;
  }
  auto formats = V4l2Camera::readFormats(fd);
  ::close(fd);
  if (formats.empty()) return nullptr;
  auto camera = std::make_shared<V4l2Camera>(node, identity, std::move(formats));
  g_known[identity.uniqueID] = camera;
  return camera;
}

}  // namespace

std::vector<CaptureDevicePtr> discoverCameras() {
  std::vector<CaptureDevicePtr> cameras;
  // Probing must finish before the lock below is taken: probe locks the same mutex, which is not
  // recursive.
  for (const auto& node : videoNodes())
    if (auto camera = probe(node)) cameras.push_back(std::move(camera));
  // Devices that vanished since the last look are gone for good.
  std::lock_guard lock(g_knownMutex);
  for (auto it = g_known.begin(); it != g_known.end();) {
    auto known = it->second.lock();
    const bool present = known && std::find(cameras.begin(), cameras.end(), known) != cameras.end();
    if (known && !present) known->markDisconnected();
    it = present ? std::next(it) : g_known.erase(it);
  }
  return cameras;
}

}  // namespace platform::media::v4l2
