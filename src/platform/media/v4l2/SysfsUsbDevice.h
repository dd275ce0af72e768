#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform::media {

// What sysfs tells about the USB device behind a device node's class entry.
struct SysfsUsbDevice {
  int busNumber = 0;
  std::string portPath;  // "1.2": hub ports from the root hub down
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool fixed = false;    // hard-wired into the machine rather than plugged into a port
};

// classEntry is e.g. "/sys/class/video4linux/video0" or "/sys/class/sound/card1"; empty when
// the node does not sit on a USB device.
std::optional<SysfsUsbDevice> sysfsUsbDevice(const std::string& classEntry);

}  // namespace platform::media
