/*
 * Chooses how to reach a camera's video-control interface: through its video node when the
 * kernel's uvcvideo driver is bound to it, otherwise through libusb. The interface number from the
 * descriptors leads to the sysfs folder where the driver link is looked up. Once the driver is
 * found, a node that cannot be opened is reported as a failure, without trying libusb.
 */
#include "platform/usb/linux/LinuxControlInterfaces.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/foundation/StringFormat.h"
#include "platform/usb/DescriptorTree.h"
#include "platform/usb/linux/LibusbInterface.h"
#include "platform/usb/linux/UvcDriverInterface.h"

namespace platform::usb::linux_usb {
namespace {

namespace fs = std::filesystem;

// The /dev node of the first video device the driver made for the interface, or "".
std::string videoNodeOf(const fs::path& interfacePath) {
  // With an error code given, a missing folder does not throw but leaves the loop nothing to
  // visit.
  std::error_code error;
  std::string first;
  for (const auto& entry : fs::directory_iterator(interfacePath / "video4linux", error)) {
    const std::string name = entry.path().filename().string();
    // video10 sorts after video9: compare by length first
    if (first.empty() || name.size() < first.size() || (name.size() == first.size() && name < first))
      first = name;
  }
  return first.empty() ? std::string() : "/dev/" + first;
}

}  // namespace

Access<UsbInterface> openVideoControlInterface(const SysfsDevice& device) {
  Access<UsbInterface> access;
  const auto number = firstVideoControlInterface(device.configuration);
  if (!number) {
    access.failedStep = AccessStep::NotFound;
    return access;
  }
  // Device folder 1-2 with configuration 1 and interface 0 gives the folder 1-2:1.0 beside it.
  const fs::path interfacePath =
      fs::path(device.sysfsPath).parent_path() /
      platform::format("%s:%d.%d", fs::path(device.sysfsPath).filename().c_str(), device.configurationValue, *number);

  std::error_code error;
  // When no driver is bound the link is missing, which sets error and leads to libusb.
  const fs::path driver = fs::read_symlink(interfacePath / "driver", error);
  if (!error && driver.filename() == "uvcvideo") {
    const std::string node = videoNodeOf(interfacePath);
    const int fd = node.empty() ? -1 : ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      access.failedStep = AccessStep::PlugIn;
      // A positive errno value here, but a negative libusb code in the branch below, under the
      // same failedStep.
      access.status = node.empty() ? ENODEV : errno;
      return access;
    }
    access.value = std::make_unique<UvcDriverInterface>(fd, *number, videoControlEntities(device.configuration));
    return access;
  }

  int status = 0;
  access.value = openLibusbInterface(device.bus, device.ports, *number, status);
  if (!access.value) {
    access.failedStep = AccessStep::PlugIn;
    access.status = status;
  }
  return access;
}

}  // namespace platform::usb::linux_usb
