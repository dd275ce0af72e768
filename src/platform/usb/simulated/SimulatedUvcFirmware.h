#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/usb/UsbRequest.h"

namespace platform::usb::simulated {

// One standard control of a simulated UVC camera, as its firmware keeps it.
struct SimulatedControl {
  std::uint8_t size = 2;        // bytes of the control's value on the wire
  bool isSigned = false;
  std::int64_t min = 0, max = 0, def = 0, cur = 0;
  std::int64_t resolution = 1;  // for a mode bitmap: the modes it takes
  // A mode control (the exposure mode) takes one bit of `resolution` and has no range: GET_MIN
  // and GET_MAX stall.
  bool isModeBitmap = false;
  std::uint8_t info = 0x03;     // GET_INFO answer: bit 0 GET, bit 1 SET supported
};

// The vendor extension unit of the document camera: one 4-byte control on selector 5 that
// carries a command byte and a value byte. A write is [command, 0, value, 0]; a read is
// [0, 0, command, 0] followed by GET_CUR, which answers the value in byte 2.
struct SimulatedVendorUnit {
  // The command that holds the camera's picture still (value 1) and lets it go (0).
  static constexpr std::uint8_t kFreeze = 0x0A;

  std::uint8_t entity = 0;
  std::uint8_t processingUnit = 0;                // whose power-line setting command 0x0D reports
  std::map<std::uint8_t, std::uint8_t> state;     // command -> value kept between requests
  std::map<std::uint8_t, std::uint8_t> maxValue;  // writable commands and their largest value
  std::uint8_t pendingRead = 0;                   // command selected by the last read request
};

// Answers class-specific control requests the way a UVC camera's firmware does: a request for
// an entity or selector it lacks, a wrong direction or length, or a value out of range stalls.
// Thread-safe: the device-search thread and the main thread may both talk to it.
class SimulatedUvcFirmware {
 public:
  void addControl(std::uint8_t entity, std::uint8_t selector, SimulatedControl control);
  void setVendorUnit(SimulatedVendorUnit unit);
  // Accept the R7M-style vendor channel (wValue 0x0005 on the given entity).
  void setVendorChannel(std::uint8_t entity);

  // Answers the request: fills request.data and request.lengthDone; false stalls.
  bool handle(ControlRequest& request);

  std::optional<std::int64_t> currentValue(std::uint8_t entity, std::uint8_t selector) const;
  void setCurrentValue(std::uint8_t entity, std::uint8_t selector, std::int64_t value);
  std::optional<std::uint8_t> vendorValue(std::uint8_t command) const;
  // Whether the camera holds its picture still, as its vendor unit's freeze says; a camera
  // without that command never does. Its pictures, wherever they are made, follow this.
  bool isPictureFrozen() const;
  void setVendorValue(std::uint8_t command, std::uint8_t value);
  // Makes the vendor unit take writes of `command` up to `maxValue`.
  void addVendorCommand(std::uint8_t command, std::uint8_t maxValue);

 private:
  bool handleStandard(ControlRequest& request, SimulatedControl& control);
  bool handleVendorUnit(ControlRequest& request);
  bool handleVendorChannel(ControlRequest& request);

  mutable std::mutex mutex_;
  std::map<std::pair<std::uint8_t, std::uint8_t>, SimulatedControl> controls_;  // by mutex_
  std::optional<SimulatedVendorUnit> vendorUnit_;                               // by mutex_
  std::optional<std::uint8_t> vendorChannelEntity_;                             // by mutex_
};

}  // namespace platform::usb::simulated
