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
  // The USB device's own sysfs folder: the camera and the microphone of one device share it.
  std::string devicePath;
  std::string productName;    // the device's product string; empty when it gives none
  std::string interfaceName;  // the string of the interface the node belongs to; empty when none
};

// classEntry is e.g. "/sys/class/video4linux/video0" or "/sys/class/sound/card1"; empty when
// the node does not sit on a USB device.
std::optional<SysfsUsbDevice> sysfsUsbDevice(const std::string& classEntry);

// The name a machine gives the audio function of a USB device: the string the device gives
// its audio control interface, else its product string; empty when it gives neither.
std::string usbAudioFunctionName(const SysfsUsbDevice& device);

}  // namespace platform::media
