/*
 * Speaks the camera's vendor commands over USB control transfers of four bytes. The R7N getters
 * and setters go through vendorReadCommand and vendorWriteCommand, which address the extension
 * unit found on the camera, while the R7N firmware query and the R7M calls use fixed indexes.
 * These paths meet in vendorExchange, which builds the request and sends it. Numeric calls return
 * the byte sign-extended, or -1 when a transfer fails; firmware calls return text.
 */
#include "camera/uvc/TQUVCController.h"
#include "camera/uvc/UVCRequestEncoding.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/usb/UvcCodes.h"

namespace usb = platform::usb;

namespace {

constexpr std::uint16_t kVendorSelectorValue = 0x0500;  // extension-unit control selector 5
// Goes into wLength, so the byte vectors sent below must hold exactly this many bytes.
constexpr std::uint16_t kVendorLength = 4;

constexpr std::uint8_t kCommandLamp = 0x09;
constexpr std::uint8_t kCommandOneButtonAF = 0x0E;
constexpr std::uint8_t kCommandFreeze = 0x0A;
constexpr std::uint8_t kCommandRotate = 0x1A;
constexpr std::uint8_t kCommandPowerLine = 0x0D;

// The older command set's fixed channel: unit 3, wValue 0x0005, and the R7N firmware query's
// fixed unit 4.
constexpr std::uint16_t kR7MIndex = 0x0300;
constexpr std::uint16_t kR7MValue = 0x0005;
constexpr std::uint16_t kR7NFirmwareIndex = 0x0400;

// Reads the byte as two's complement: 0x7F gives 127, 0x80 gives -128.
std::int32_t asSignedByte(std::uint8_t value) { return static_cast<std::int8_t>(value); }

}  // namespace

// Unit 3 on interface 1 gives 0x0301.
std::uint16_t TQUVCController::extensionUnitIndex() const {
  // An extension unit of -1 (none found) lands as 0xFF in the high byte.
  return static_cast<std::uint16_t>((static_cast<std::uint32_t>(extensionUnitID) << 8) | interfaceNumber);
}

bool TQUVCController::vendorExchange(std::uint8_t requestType, std::uint8_t request, std::uint16_t wValue,
                                     std::uint16_t wIndex, std::vector<std::uint8_t>& bytes) {
  usb::ControlRequest transfer = uvc_encoding::makeRequest(requestType, request, wValue, wIndex, kVendorLength);
  // A write replaces the zeroed buffer with the caller's bytes; a read ignores what the caller
  // passed in.
  if (!(requestType & usb::kDirectionIn)) transfer.data = bytes;
  const bool ok = _sendControlRequest(transfer);
  // Copied back even when the transfer failed, so callers check the result before they use the
  // bytes.
  bytes = transfer.data;
  return ok;
}

// A write carries the command in byte 0 and the value in byte 2. The value is cut to its low 8
// bits and returned as sent, not read back from the camera: 200 goes out as 0xC8 and returns -56.
std::int32_t TQUVCController::vendorWriteCommand(std::uint8_t command, std::int32_t value) {
  const auto byte = static_cast<std::uint8_t>(value);
  std::vector<std::uint8_t> bytes = {command, 0x00, byte, 0x00};
  if (!vendorExchange(uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kSetCur, kVendorSelectorValue,
                      extensionUnitIndex(), bytes))
    return -1;
  return asSignedByte(byte);
}

// A read takes two transfers: the first names the command in byte 2, with byte 0 left zero, and
// the second fetches the answer. Their order matters, and no other vendor exchange should come
// between them.
std::int32_t TQUVCController::vendorReadCommand(std::uint8_t command) {
  std::vector<std::uint8_t> bytes = {0x00, 0x00, command, 0x00};
  if (!vendorExchange(uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kSetCur, kVendorSelectorValue,
                      extensionUnitIndex(), bytes))
    return -1;
  std::vector<std::uint8_t> answer(kVendorLength, 0);
  if (!vendorExchange(uvc_encoding::kTypeClassInterfaceIn, usb::uvc::kGetCur, kVendorSelectorValue,
                      extensionUnitIndex(), answer))
    return -1;
  // The answer has whatever length the transfer left, so a short one reads as 0 instead of past
  // its end.
  return asSignedByte(answer.size() > 2 ? answer[2] : 0);
}

std::int32_t TQUVCController::get_R7N_LampControl() { return vendorReadCommand(kCommandLamp); }
std::int32_t TQUVCController::set_R7N_LampControl(std::int32_t level) { return vendorWriteCommand(kCommandLamp, level); }

// Success is the empty string and failure a non-empty one. The first failed transfer ends the
// query, so later commands are not sent.
std::string TQUVCController::get_R7N_FirmwareVersion() {
  // The answers are only fetched, not used: the query reports success or failure.
  for (const std::uint8_t command : {0x07, 0x06, 0x05, 0x04}) {
    // The command sits in byte 0 here, not in byte 2 as in vendorReadCommand.
    std::vector<std::uint8_t> bytes = {command, 0x00, 0x00, 0x00};
    if (!vendorExchange(uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kSetCur, kVendorSelectorValue,
                        kR7NFirmwareIndex, bytes))
      return "ERROR: _sendControlRequest";
    std::vector<std::uint8_t> answer(kVendorLength, 0);
    if (!vendorExchange(uvc_encoding::kTypeClassInterfaceIn, usb::uvc::kGetCur, kVendorSelectorValue,
                        kR7NFirmwareIndex, answer))
      return "ERROR: _sendControlRequest";
  }
  return "";
}

std::int32_t TQUVCController::get_R7N_OneButtonAF() { return vendorReadCommand(kCommandOneButtonAF); }
std::int32_t TQUVCController::set_R7N_OneButtonAF(std::int32_t value) {
  return vendorWriteCommand(kCommandOneButtonAF, value);
}
std::int32_t TQUVCController::get_R7N_FreezeControl() { return vendorReadCommand(kCommandFreeze); }
std::int32_t TQUVCController::set_R7N_FreezeControl(std::int32_t value) {
  return vendorWriteCommand(kCommandFreeze, value);
}
std::int32_t TQUVCController::get_R7N_Rotate() { return vendorReadCommand(kCommandRotate); }
std::int32_t TQUVCController::set_R7N_Rotate(std::int32_t rotation) {
  return vendorWriteCommand(kCommandRotate, rotation);
}
std::int32_t TQUVCController::get_R7N_PowerLineFrequency() { return vendorReadCommand(kCommandPowerLine); }

std::int32_t TQUVCController::set_R7M_OneButtonAF() {
  std::vector<std::uint8_t> bytes = {0x04, 0x00, 0xAA, 0x00};
  if (!vendorExchange(uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kSetCur, kR7MValue, kR7MIndex, bytes))
    return -1;
  // Success returns the byte that was sent: 0xAA as a signed byte is -86.
  return asSignedByte(0xAA);
}

std::string TQUVCController::get_R7M_FirmwareVersion() {
  // Sent host-to-device with the GET_CUR code, as this command set expects.
  std::vector<std::uint8_t> bytes = {0x80, 0x00, 0x00, 0x00};
  if (!vendorExchange(uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kGetCur, kR7MValue, kR7MIndex, bytes))
    return "ERROR: _sendControlRequest1";
  platform::systemLog(platform::format("<* Get R7M FW:%x %x %x %x *>", bytes[0], bytes[1], bytes[2], bytes[3]));
  // The bytes go only to the log; the caller gets this fixed text on success.
  return "R7M";
}
