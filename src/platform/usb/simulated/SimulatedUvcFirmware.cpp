/*
 * Plays the control-request side of a UVC camera from tables in memory. A request enters through
 * handle(), which routes it by entity and selector to the vendor channel, the vendor unit or a
 * standard control; that handler either completes the request and returns true or returns false
 * for a stall. Units and controls have to be registered before a request can reach them. The value
 * accessors work on the same tables, without the checks a host's write goes through. One mutex
 * guards all of this state.
 */
#include "platform/usb/simulated/SimulatedUvcFirmware.h"

#include <algorithm>

#include "platform/usb/UvcCodes.h"

namespace platform::usb::simulated {
namespace {

// Both bytes mean a class request to an interface; 0xA1 moves data to the host and 0x21 to the
// device. The handlers compare the whole byte, so a class request addressed to an endpoint stalls
// too.
constexpr std::uint8_t kTypeClassInterfaceIn = 0xA1;
constexpr std::uint8_t kTypeClassInterfaceOut = 0x21;
constexpr std::uint8_t kVendorSelector = 0x05;
constexpr std::uint8_t kVendorLength = 4;
constexpr std::uint8_t kCameraPowerLineCommand = 0x0D;

// Sends `value` little-endian in at most `size` bytes and at most what the host asked for.
void answer(ControlRequest& request, std::int64_t value, std::uint8_t size) {
  // The buffer gets the full wLength, but lengthDone counts only the bytes of the value. 300 with
  // size 2 and wLength 4 gives 0x2C 0x01 0x00 0x00 and lengthDone 2; with wLength 1 only 0x2C goes
  // out.
  const std::uint16_t count = std::min<std::uint16_t>(request.wLength, size);
  request.data.assign(request.wLength, 0);
  // The unsigned form keeps the two's-complement bits, so -10 in two bytes is sent as 0xF6 0xFF.
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::uint16_t i = 0; i < count; ++i) request.data[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  request.lengthDone = count;
}

// The inverse of answer(): reads little-endian bytes and stops early when data is shorter than
// size.
std::int64_t decode(const std::vector<std::uint8_t>& data, std::uint8_t size, bool isSigned) {
  std::uint64_t bits = 0;
  for (std::uint8_t i = 0; i < size && i < data.size(); ++i) bits |= std::uint64_t{data[i]} << (8 * i);
  // Copies the sign bit into the higher bytes: 0xF6 0xFF gives 0xFFF6, bit 15 is set, and the
  // result is -10 instead of 65526. Eight bytes fill the integer already, and shifting by 64 would
  // be undefined.
  if (isSigned && size < 8 && (bits >> (8 * size - 1)) & 1) bits |= ~std::uint64_t{0} << (8 * size);
  return static_cast<std::int64_t>(bits);
}

}  // namespace

// Adding the same entity and selector again replaces the control, its current value included.
void SimulatedUvcFirmware::addControl(std::uint8_t entity, std::uint8_t selector, SimulatedControl control) {
  std::lock_guard lock(mutex_);
  controls_[{entity, selector}] = control;
}

// Replaces the whole unit, so stored values and a pending read of an earlier one are gone.
void SimulatedUvcFirmware::setVendorUnit(SimulatedVendorUnit unit) {
  std::lock_guard lock(mutex_);
  vendorUnit_ = std::move(unit);
}

void SimulatedUvcFirmware::setVendorChannel(std::uint8_t entity) {
  std::lock_guard lock(mutex_);
  vendorChannelEntity_ = entity;
}

bool SimulatedUvcFirmware::handle(ControlRequest& request) {
  // Held until the answer is complete. The three handlers rely on it and must not lock again,
  // since std::mutex is not recursive.
  std::lock_guard lock(mutex_);
  request.lengthDone = 0;
  const std::uint8_t entity = request.wIndex >> 8;
  const std::uint8_t selector = request.wValue >> 8;
  // Tested first and against the whole wValue: 0x0005 has selector 0 in its high byte, so the
  // lookups below would not recognise it as selector 5.
  if (vendorChannelEntity_ && entity == *vendorChannelEntity_ && request.wValue == 0x0005)
    return handleVendorChannel(request);
  // The vendor unit takes every remaining request for its entity; a standard control registered
  // under that entity is not reached from here.
  if (vendorUnit_ && entity == vendorUnit_->entity) return handleVendorUnit(request);
  const auto found = controls_.find({entity, selector});
  if (found == controls_.end()) return false;
  return handleStandard(request, found->second);
}

bool SimulatedUvcFirmware::handleStandard(ControlRequest& request, SimulatedControl& control) {
  if (request.bRequest == uvc::kSetCur) {
    if (request.bmRequestType != kTypeClassInterfaceOut || request.wLength != control.size ||
        request.data.size() < control.size || !(control.info & 0x02))
      return false;
    // The checks above guarantee that all bytes of the value are present before it is decoded.
    const std::int64_t value = decode(request.data, control.size, control.isSigned);
    // Clearing the lowest set bit leaves zero only for a single bit. With resolution 0x0C, 8
    // passes, 12 fails for having two bits, and 2 fails because it is not offered.
    const bool singleMode = value != 0 && (value & (value - 1)) == 0 && (value & control.resolution) == value;
    const bool valid = control.isModeBitmap ? singleMode : value >= control.min && value <= control.max;
    if (!valid) return false;
    // Reached only by an accepted value, so a stalled write leaves the old setting in place.
    control.cur = value;
    request.lengthDone = control.size;
    return true;
  }
  if (request.bmRequestType != kTypeClassInterfaceIn || request.wLength == 0) return false;
  switch (request.bRequest) {
    case uvc::kGetInfo: answer(request, control.info, 1); return true;
    case uvc::kGetLen: answer(request, control.size, 2); return true;
    case uvc::kGetCur: answer(request, control.cur, control.size); return true;
    case uvc::kGetDef: answer(request, control.def, control.size); return true;
    case uvc::kGetRes: answer(request, control.resolution, control.size); return true;
    case uvc::kGetMin:
      if (control.isModeBitmap) return false;
      answer(request, control.min, control.size);
      return true;
    case uvc::kGetMax:
      if (control.isModeBitmap) return false;
      answer(request, control.max, control.size);
      return true;
    default: return false;
  }
}

// A read takes two requests: a SET_CUR that selects a command, then a GET_CUR that fetches its
// value. pendingRead carries the selection from one to the other, even across writes in between.
bool SimulatedUvcFirmware::handleVendorUnit(ControlRequest& request) {
  SimulatedVendorUnit& unit = *vendorUnit_;
  if ((request.wValue >> 8) != kVendorSelector) return false;
  if (request.bRequest == uvc::kSetCur) {
    if (request.bmRequestType != kTypeClassInterfaceOut || request.wLength != kVendorLength ||
        request.data.size() < kVendorLength)
      return false;
    const std::uint8_t first = request.data[0];
    const std::uint8_t value = request.data[2];
    if (first == 0) {  // read request: remember which command GET_CUR is to answer
      // An unknown command stalls here, and the previous selection stays valid.
      if (!unit.state.count(value)) return false;
      unit.pendingRead = value;
    } else if (unit.maxValue.count(first)) {  // write
      // The limit is inclusive: with a maximum of 3, writing 3 is stored and 4 stalls.
      if (value > unit.maxValue.at(first)) return false;
      unit.state[first] = value;
    } else if (unit.state.count(first)) {  // read-only item (firmware version byte) selected by its code
      unit.pendingRead = first;
    } else {
      return false;
    }
    request.lengthDone = kVendorLength;
    return true;
  }
  if (request.bmRequestType != kTypeClassInterfaceIn || request.wLength == 0) return false;
  switch (request.bRequest) {
    case uvc::kGetInfo: answer(request, 0x03, 1); return true;
    case uvc::kGetLen: answer(request, kVendorLength, 2); return true;
    case uvc::kGetCur: {
      // Before any read request pendingRead is 0 and the answer is zero.
      std::uint8_t value = unit.pendingRead ? unit.state[unit.pendingRead] : 0;
      if (unit.pendingRead == kCameraPowerLineCommand) {
        // The power-line item reports the processing unit's own setting.
        const auto powerLine = controls_.find({unit.processingUnit, uvc::kPuPowerLineFrequency});
        if (powerLine != controls_.end()) value = static_cast<std::uint8_t>(powerLine->second.cur);
      }
      // Shifting by 16 bits puts the value in byte 2, so a value of 1 is sent as 0, 0, 1, 0.
      answer(request, std::int64_t{value} << 16, kVendorLength);
      return true;
    }
    default: return false;
  }
}

bool SimulatedUvcFirmware::handleVendorChannel(ControlRequest& request) {
  // Accepts the one-button focus trigger and the firmware-version query of the older command
  // set; both are host-to-device class requests of 4 bytes.
  if (request.bmRequestType != kTypeClassInterfaceOut || request.wLength != kVendorLength ||
      request.data.size() < kVendorLength)
    return false;
  const bool focusTrigger = request.bRequest == uvc::kSetCur && request.data[0] == 0x04;
  // Although it carries the GET_CUR code, this query sends data to the device; it is acknowledged
  // and changes no state.
  const bool versionQuery = request.bRequest == uvc::kGetCur && request.data[0] == 0x80;
  if (!focusTrigger && !versionQuery) return false;
  request.lengthDone = kVendorLength;
  return true;
}

std::optional<std::int64_t> SimulatedUvcFirmware::currentValue(std::uint8_t entity, std::uint8_t selector) const {
  std::lock_guard lock(mutex_);
  const auto found = controls_.find({entity, selector});
  if (found == controls_.end()) return std::nullopt;
  return found->second.cur;
}

// Skips the range and mode checks of SET_CUR, and does nothing for a control that was not added.
void SimulatedUvcFirmware::setCurrentValue(std::uint8_t entity, std::uint8_t selector, std::int64_t value) {
  std::lock_guard lock(mutex_);
  const auto found = controls_.find({entity, selector});
  if (found != controls_.end()) found->second.cur = value;
}

std::optional<std::uint8_t> SimulatedUvcFirmware::vendorValue(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  if (!vendorUnit_) return std::nullopt;
  const auto found = vendorUnit_->state.find(command);
  if (found == vendorUnit_->state.end()) return std::nullopt;
  return found->second;
}

// Takes no lock itself because vendorValue() does. A missing unit or command gives nullopt, which
// never equals 1.
bool SimulatedUvcFirmware::isPictureFrozen() const {
  return vendorValue(SimulatedVendorUnit::kFreeze) == std::uint8_t{1};
}

// Stores the value without looking at maxValue. A command new to the unit becomes readable this
// way, but not writable by the host.
void SimulatedUvcFirmware::setVendorValue(std::uint8_t command, std::uint8_t value) {
  std::lock_guard lock(mutex_);
  if (vendorUnit_) vendorUnit_->state[command] = value;
}

void SimulatedUvcFirmware::addVendorCommand(std::uint8_t command, std::uint8_t maxValue) {
  std::lock_guard lock(mutex_);
  if (!vendorUnit_) return;
  vendorUnit_->maxValue[command] = maxValue;
  // emplace keeps a value the command already has; only a new command starts at 0.
  vendorUnit_->state.emplace(command, 0);
}

}  // namespace platform::usb::simulated
