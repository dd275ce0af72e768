#pragma once
#include <cstdint>
#include <span>

#include "platform/usb/UsbRequest.h"

// How the camera controller words its requests and reads the answers.
namespace uvc_encoding {

inline constexpr std::uint8_t kTypeClassInterfaceIn = 0xA1;
inline constexpr std::uint8_t kTypeClassInterfaceOut = 0x21;

// wIndex: the entity in the high byte, the interface number in the low byte, each cut to 8 bits.
std::uint16_t controlIndex(std::int32_t entity, std::uint8_t interfaceNumber);

// A request of `length` bytes to selector/entity; a read's buffer starts zeroed.
platform::usb::ControlRequest makeRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t wValue,
                                          std::uint16_t wIndex, std::uint16_t length);

// The value mask of a control size (1, 2 or 4 bytes); 0 for any other size.
std::uint64_t valueMask(std::int32_t size);

// The little-endian answer as a control value: sign-extended to 64 bits when the control is
// signed and the sign bit of its size is set, otherwise cut to the size's mask.
std::int64_t decodeValue(std::span<const std::uint8_t> answer, std::int32_t size, bool isSigned);

}  // namespace uvc_encoding
