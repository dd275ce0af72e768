/*
 * Fills nibbles from the top down: bus 1 with ports 2 and 3 gives 0x01230000, and no ports leaves
 * the rest zero.
 */
#include "platform/usb/LocationId.h"

namespace platform::usb {

std::uint32_t locationIdFromPortPath(std::uint8_t bus, std::span<const std::uint8_t> ports) {
  std::uint32_t location = static_cast<std::uint32_t>(bus) << 24;
  int shift = 20;
  for (std::uint8_t port : ports) {
    if (shift < 0) break;
    location |= static_cast<std::uint32_t>(port & 0x0F) << shift;
    shift -= 4;
  }
  return location;
}

}  // namespace platform::usb
