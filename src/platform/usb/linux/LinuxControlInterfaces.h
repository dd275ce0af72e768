#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/usb/UsbDevice.h"

namespace platform::usb::linux_usb {

// What sysfs tells about one USB device.
struct SysfsDevice {
  std::string sysfsPath;  // /sys/bus/usb/devices/<bus>-<ports>
  std::uint8_t bus = 0;
  std::vector<std::uint8_t> ports;
  std::uint32_t locationId = 0;
  std::vector<std::uint8_t> descriptors;    // device descriptor and all configurations
  std::vector<std::uint8_t> configuration;  // the first configuration
  int configurationValue = 1;
};

// The device's video-control interface. While the kernel's uvcvideo driver owns it, requests
// go through that driver's video node; otherwise they go out as libusb control transfers.
// Failing to open either gives AccessStep::PlugIn with the error number (uvcvideo) or the
// libusb error code.
Access<UsbInterface> openVideoControlInterface(const SysfsDevice& device);

}  // namespace platform::usb::linux_usb
