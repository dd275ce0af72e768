#pragma once
#include <cstdint>
#include <span>

namespace platform::usb {

// A device's location as macOS numbers it: the bus number in the top byte, then one nibble per
// hub port from the root down (0xBBPPPPPP). Ports past the sixth tier, and port numbers above
// 15, do not fit and are dropped or cut to their nibble, as on macOS.
std::uint32_t locationIdFromPortPath(std::uint8_t bus, std::span<const std::uint8_t> ports);

}  // namespace platform::usb
