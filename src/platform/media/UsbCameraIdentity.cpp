/*
 * Turns a USB device's bus, port path, vendor and product numbers into the identifiers that
 * cameras and microphones are listed under.
 */
#include "platform/media/UsbCameraIdentity.h"

#include "platform/foundation/StringFormat.h"
#include "platform/usb/LocationId.h"
#include "platform/usb/linux/SysfsUsbDevices.h"

namespace platform::media {

std::optional<std::uint32_t> usbLocationId(int busNumber, std::string_view portPath) {
  // The USB side numbers the same device from the same sysfs entries; both must agree.
  if (busNumber < 0 || busNumber > 0xFF) return std::nullopt;
  const auto ports = platform::usb::linux_usb::parsePortPath(portPath);
  if (!ports) return std::nullopt;
  // The range check above keeps this cast lossless; bus 257 would otherwise turn into bus 1.
  return platform::usb::locationIdFromPortPath(static_cast<std::uint8_t>(busNumber), *ports);
}

std::string usbCameraUniqueID(std::uint32_t locationId, std::uint16_t vendor, std::uint16_t product) {
  // Zero padding gives each number a fixed place: location 0x01120000, vendor 0x1234 and product
  // 0x00ab make "0x01120000123400ab".
  return platform::format("0x%08x%04x%04x", locationId, vendor, product);
}

std::string usbCameraModelID(std::uint16_t vendor, std::uint16_t product) {
  return platform::format("UVC Camera VendorID_%d ProductID_%d", vendor, product);
}

std::string usbMicrophoneModelID(const std::string& name, std::uint16_t vendor, std::uint16_t product) {
  return platform::format("%s:%04X:%04X", name.c_str(), vendor, product);
}

}  // namespace platform::media
