#include "platform/media/UsbCameraIdentity.h"

#include <charconv>

#include "platform/foundation/StringFormat.h"

namespace platform::media {

std::optional<std::uint32_t> usbLocationId(int busNumber, std::string_view portPath) {
  if (busNumber < 0 || busNumber > 0xFF || portPath.empty()) return std::nullopt;
  std::uint32_t location = static_cast<std::uint32_t>(busNumber) << 24;
  int shift = 20;
  while (!portPath.empty()) {
    const auto dot = portPath.find('.');
    const auto part = portPath.substr(0, dot);
    int port = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), port);
    if (error != std::errc() || end != part.data() + part.size() || port < 1 || port > 0xF ||
        shift < 0)
      return std::nullopt;
    location |= static_cast<std::uint32_t>(port) << shift;
    shift -= 4;
    if (dot == std::string_view::npos) break;
    portPath.remove_prefix(dot + 1);
    if (portPath.empty()) return std::nullopt;
  }
  return location;
}

std::string usbCameraUniqueID(std::uint32_t locationId, std::uint16_t vendor, std::uint16_t product) {
  return platform::format("0x%08x%04x%04x", locationId, vendor, product);
}

std::string usbCameraModelID(std::uint16_t vendor, std::uint16_t product) {
  return platform::format("UVC Camera VendorID_%d ProductID_%d", vendor, product);
}

std::string usbMicrophoneModelID(const std::string& name, std::uint16_t vendor, std::uint16_t product) {
  return platform::format("%s:%04X:%04X", name.c_str(), vendor, product);
}

}  // namespace platform::media
