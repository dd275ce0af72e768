/*
 * Builds USB control requests and turns the camera's little-endian answers into 64-bit control
 * values.
 */
#include "camera/uvc/UVCRequestEncoding.h"

namespace uvc_encoding {

std::uint16_t controlIndex(std::int32_t entity, std::uint8_t interfaceNumber) {
  return static_cast<std::uint16_t>(((static_cast<std::uint32_t>(entity) & 0xFF) << 8) | interfaceNumber);
}

platform::usb::ControlRequest makeRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t wValue,
                                          std::uint16_t wIndex, std::uint16_t length) {
  platform::usb::ControlRequest out;
  out.bmRequestType = requestType;
  out.bRequest = request;
  out.wValue = wValue;
  out.wIndex = wIndex;
  out.wLength = length;
  out.data.assign(length, 0);
  return out;
}

std::uint64_t valueMask(std::int32_t size) {
  switch (size) {
    case 1: return 0xFF;
    case 2: return 0xFFFF;
    case 4: return 0xFFFFFFFF;
    default: return 0;
  }
}

std::int64_t decodeValue(std::span<const std::uint8_t> answer, std::int32_t size, bool isSigned) {
  std::uint64_t number = 0;
  // Bytes missing from a short answer count as zero; those past the eighth are dropped, since they
  // would be shifted out of range.
  for (std::size_t i = 0; i < answer.size() && i < 8; ++i) number |= std::uint64_t{answer[i]} << (8 * i);
  const std::uint64_t mask = valueMask(size);
  const std::uint64_t signBit = isSigned && size > 0 ? std::uint64_t{1} << (8 * size - 1) : 0;
  // Signed, size 2, bytes FE FF: the number is 0xFFFE, bit 15 is set, and filling the bits above
  // the mask gives -2. Unsigned, the same bytes give 65534.
  if (signBit && (number & signBit)) return static_cast<std::int64_t>(number | ~mask);
  return static_cast<std::int64_t>(number & mask);
}

}  // namespace uvc_encoding
