/*
 * Finds one USB camera by location, opens its video-control interface and mirrors its controls in
 * the records of `params`. Setup has a fixed order: descriptor IDs first, then the interface, then
 * the table pairing, and last the reading of the controls, because each request needs the entity
 * ID and interface number found before it. Afterwards the records are the working copy: writes
 * take a record's stored value and push it through the same request path. A camera without an
 * interface still gets a controller, whose controls then read as unsupported.
 */
#include "camera/uvc/TQUVCController.h"

#include <cstdio>

#include "camera/uvc/UVCDescriptorWalk.h"
#include "camera/uvc/UVCRequestEncoding.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/usb/UvcCodes.h"

namespace usb = platform::usb;

// Position is the contract here: generalInit gives record i the table row i, so a swapped pair
// would be read and written with each other's selector and size. The pointers lead into this
// object and last only as long as it does.
std::array<UVCParam*, kUVCControlCount> UVCParams::all() {
  return {&scanningMode, &autoExposureMode, &autoExposurePriority, &exposureTime, &iris, &autoFocus,
          &focus, &zoom, &panTilt, &panTiltRel, &roll, &rollRel, &backlight, &bright, &contrast, &gain,
          &powerLine, &autoHue, &hue, &saturation, &sharpness, &gamma, &autoWhiteBalance, &whiteBalance};
}

// The ID "0x1420000012345678" gives location 0x14200000 after the shift. A short one such as
// "0x14200000" parses too, but its upper half is 0, so it is turned down.
std::shared_ptr<TQUVCController> TQUVCController::initWithDeviceIDString(const std::string& uniqueID) {
  unsigned long value = 0;
  if (uniqueID.empty() || std::sscanf(uniqueID.c_str(), "0x%lx", &value) != 1) return nullptr;
  const auto location = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
  if (location == 0) return nullptr;
  return initWithLocationID(location);
}

std::shared_ptr<TQUVCController> TQUVCController::initWithLocationID(std::uint32_t locationID) {
  std::shared_ptr<TQUVCController> controller(new TQUVCController());
  controller->deviceLocationID = locationID;
  // This must come before generalInit, whose requests are addressed with these IDs.
  controller->readDescriptorIds(usb::usbDevices());

  for (const auto& device : usb::usbDevices()) {
    usb::Access<usb::UsbDeviceInterface> access = device->open();
    if (access.failedStep == usb::AccessStep::PlugIn) {
      platform::systemLog(platform::format("CameraControl Error: IOCreatePlugInInterfaceForService returned 0x%08x.",
                                           static_cast<unsigned>(access.status)));
      // Only this device is passed over; the camera may still come later in the list.
      continue;
    }
    if (access.failedStep != usb::AccessStep::None || !access.value) {
      // A device that cannot be asked ends the whole search, even when the camera comes later.
      platform::systemLog(platform::format("CameraControl Error: QueryInterface returned %d.\n", access.status));
      break;
    }
    if (access.value->locationId() != locationID) continue;
    // May be null; the controller is returned all the same, and its requests then fail one by one.
    controller->interface = _getControlInferaceWithDeviceInterface(*access.value);
    controller->generalInit();
    return controller;
  }
  platform::systemLog(platform::format("\t\tERR: couldn't create CameraController with locationID %d, %X",
                                       static_cast<int>(locationID), locationID));
  return nullptr;
}

TQUVCController::~TQUVCController() = default;

// Stops at the first device with the location. A unit missing from its descriptors keeps the
// member's initial value: 1 for the input terminal, 2 for the processing unit, -1 for the
// extension unit.
void TQUVCController::readDescriptorIds(const usb::UsbDeviceList& devices) {
  for (const auto& device : devices) {
    if (device->locationId() != deviceLocationID) continue;
    const UVCDescriptorIds ids = findDescriptorIds(device->descriptorTree());
    if (ids.inputTerminal) inputTerminalID = *ids.inputTerminal;
    if (ids.processingUnit) processingUnitID = *ids.processingUnit;
    if (ids.extensionUnit) extensionUnitID = *ids.extensionUnit;
    return;
  }
}

std::unique_ptr<usb::UsbInterface> TQUVCController::_getControlInferaceWithDeviceInterface(
    usb::UsbDeviceInterface& device) {
  usb::Access<usb::UsbInterface> access = device.videoControlInterface();
  switch (access.failedStep) {
    case usb::AccessStep::None:
      return std::move(access.value);
    // A device without such an interface is an ordinary outcome, so it is not logged, unlike the
    // two failures below.
    case usb::AccessStep::NotFound:
      return nullptr;
    case usb::AccessStep::PlugIn:
      platform::systemLog(platform::format("CameraControl Error: Unable to create a plug-in (%08x)\n",
                                           static_cast<unsigned>(access.status)));
      return nullptr;
    case usb::AccessStep::Query:
      platform::systemLog(
          platform::format("CameraControl Error: Couldn\u2019t create a control interface for the interface (%08x)",
                           static_cast<unsigned>(access.status)));
      return nullptr;
  }
  return nullptr;
}

void TQUVCController::generalInit() {
  const auto& table = uvcControlTable();
  const auto records = params.all();
  // The pairing has to be finished before _populateAllParams, which dereferences ctrlInfo without
  // a check.
  for (std::size_t i = 0; i < kUVCControlCount; ++i) records[i]->ctrlInfo = &table[i];
  if (interface) interfaceNumber = interface->interfaceNumber();
  _populateAllParams();
}

bool TQUVCController::_sendControlRequest(usb::ControlRequest& request) {
  if (!interface) {
    platform::systemLog("CameraControl Error: No interface to send request");
    return false;
  }
  return interface->sendControlRequest(request);
}

// The control is addressed by its selector in the high byte of wValue (selector 2 becomes 0x0200)
// and by entity and interface in wIndex. With a result of 0 or -1 `answer` keeps its earlier
// bytes, so callers must test the result before decoding.
int TQUVCController::_requestValType(std::uint8_t requestCode, const UVCControlInfo& info,
                                     std::vector<std::uint8_t>& answer) {
  const std::int32_t entity = info.unit == 1 ? inputTerminalID : processingUnitID;
  // GET_INFO answers one byte of capability bits whatever the control's own size is.
  const auto length = static_cast<std::uint16_t>(requestCode == usb::uvc::kGetInfo ? 1 : info.size);
  usb::ControlRequest request =
      uvc_encoding::makeRequest(uvc_encoding::kTypeClassInterfaceIn, requestCode,
                                static_cast<std::uint16_t>(info.selector << 8),
                                uvc_encoding::controlIndex(entity, interfaceNumber), length);
  if (!_sendControlRequest(request)) return -1;
  // Bounded by both numbers, so the copy below never runs past the buffer.
  const auto count = static_cast<int>(std::min<std::size_t>(request.lengthDone, request.data.size()));
  if (count > 0) answer.assign(request.data.begin(), request.data.begin() + count);
  return count;
}

bool TQUVCController::_setBytes(const std::uint8_t* bytes, int count, const UVCControlInfo& info) {
  const std::int32_t entity = info.unit == 1 ? inputTerminalID : processingUnitID;
  usb::ControlRequest request = uvc_encoding::makeRequest(
      uvc_encoding::kTypeClassInterfaceOut, usb::uvc::kSetCur, static_cast<std::uint16_t>(info.selector << 8),
      uvc_encoding::controlIndex(entity, interfaceNumber), static_cast<std::uint16_t>(count));
  request.data.assign(bytes, bytes + count);
  return _sendControlRequest(request);
}

void TQUVCController::_populateAllParams() {
  for (UVCParam* param : params.all()) _populateParam(*param);
}

void TQUVCController::_populateParam(UVCParam& param) {
  // An actualSize of -1 is what later keeps _pushParamToDevice from sending anything for this
  // control.
  const auto unsupported = [&param] {
    param.supported = false;
    param.min = param.max = param.val = param.def = -1;
    param.actualSize = -1;
  };
  const UVCControlInfo& info = *param.ctrlInfo;
  std::vector<std::uint8_t> answer;

  // Bits 0 and 1 say that the control can be read and set. Both are required, so a read-only
  // control (0x01) counts as unsupported. The length test comes first because answer[0] needs at
  // least one byte.
  if (_requestValType(usb::uvc::kGetInfo, info, answer) <= 0 || (answer[0] & 0x03) != 0x03) return unsupported();
  param.supported = true;
  if (uvc_encoding::valueMask(info.size) == 0) return unsupported();

  const int current = _requestValType(usb::uvc::kGetCur, info, answer);
  if (current <= 0) return unsupported();
  // The length the camera really answered, not the table's, decides how many bytes a later write
  // sends.
  param.actualSize = current;
  param.val = uvc_encoding::decodeValue(answer, info.size, info.isSigned);

  const auto readInto = [&](std::uint8_t code, std::int64_t& field) {
    if (_requestValType(code, info, answer) <= 0) return false;
    field = uvc_encoding::decodeValue(answer, info.size, info.isSigned);
    return true;
  };
  // One failed read drops the whole control, even though its current value was already read. A
  // bound the table does not list is not asked for and keeps what the record held.
  if (info.hasMin && !readInto(usb::uvc::kGetMin, param.min)) return unsupported();
  if (info.hasMax && !readInto(usb::uvc::kGetMax, param.max)) return unsupported();
  if (info.hasDefault && !readInto(usb::uvc::kGetDef, param.def)) return unsupported();
}

bool TQUVCController::_pushParamToDevice(UVCParam* param) {
  if (!param || param->actualSize < 1 || !param->ctrlInfo) return false;
  // The low 32 bits go out least significant byte first, cut to actualSize: 300 (0x12C) in two
  // bytes is 2C 01, and -2 is FE FF.
  const auto low = static_cast<std::uint32_t>(param->val);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(low >> 8),
                                 static_cast<std::uint8_t>(low >> 16), static_cast<std::uint8_t>(low >> 24)};
  return _setBytes(bytes, std::min(param->actualSize, 4), *param->ctrlInfo);
}

// For an unsupported control the default is -1: that is stored and the push sends nothing.
void TQUVCController::_resetParamToDefault(UVCParam& param) {
  param.val = param.def;
  _pushParamToDevice(&param);
}

void TQUVCController::resetParamsToDefaults() {
  // In table order each auto mode is written before the value it governs, such as autoFocus before
  // focus. A refused write does not stop the loop.
  for (UVCParam* param : params.all()) _resetParamToDefault(*param);
}
