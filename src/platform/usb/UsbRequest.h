#pragma once
#include <cstdint>
#include <vector>

namespace platform::usb {

// Bits of bmRequestType that say which way the data stage goes.
inline constexpr std::uint8_t kDirectionIn = 0x80;

// One control request on a device's default pipe, in the words of the USB standard. For a
// device-to-host request `data` is the answer buffer of wLength bytes; for host-to-device it
// holds the bytes sent.
struct ControlRequest {
  std::uint8_t bmRequestType = 0;
  std::uint8_t bRequest = 0;
  std::uint16_t wValue = 0;
  std::uint16_t wIndex = 0;
  std::uint16_t wLength = 0;
  std::vector<std::uint8_t> data;
  std::uint32_t lengthDone = 0;  // bytes moved in the data stage, set by the transfer

  bool isDeviceToHost() const { return (bmRequestType & kDirectionIn) != 0; }
};

}  // namespace platform::usb
