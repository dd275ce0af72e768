#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a USB camera is named to the rest of the system, so that its unique ID leads to its USB
// device: the location ID is made from the bus number and the hub port path, bus number in the
// top byte and a nibble per hub port below it (bus 1, ports 1.2 -> 0x01120000).
namespace platform::media {

// As the USB layer numbers the device: empty when the port path is not port numbers (1 to 255)
// joined by dots; ports past the sixth tier are dropped and each port is cut to its nibble.
std::optional<std::uint32_t> usbLocationId(int busNumber, std::string_view portPath);

// "0x%08x%04x%04x": location ID, vendor, product.
std::string usbCameraUniqueID(std::uint32_t locationId, std::uint16_t vendor, std::uint16_t product);

// "UVC Camera VendorID_%d ProductID_%d" with decimal numbers.
std::string usbCameraModelID(std::uint16_t vendor, std::uint16_t product);

// "%s:%04X:%04X": name, vendor, product.
std::string usbMicrophoneModelID(const std::string& name, std::uint16_t vendor, std::uint16_t product);

}  // namespace platform::media
