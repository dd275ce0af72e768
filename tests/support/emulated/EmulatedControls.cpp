/*
 * Turns V4L2 control calls into UVC class requests on a simulated USB device and turns the answers
 * back into V4L2 values and error numbers. A control id is looked up in a static table, the device
 * is asked with GET_INFO whether it has the control, and only then are values read or written;
 * request() is the one path to the device. No control value is kept here, so each call sees the
 * device's current state. What does persist is the extension unit's length, learned in the
 * constructor, and two queues of injected errors that later calls use up.
 */
#include "EmulatedControls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDescriptors.h"

namespace emulated {

namespace uvc = platform::usb::uvc;

namespace {

// Goes into the low byte of wIndex in every request; the entity id fills the high byte.
constexpr std::uint8_t kVideoControlInterface = 0;
// The one extension unit selector served: the constructor asks its length, and extensionUnitQuery
// answers ENOENT for others.
constexpr std::uint8_t kExtensionSelector = 5;

enum class Kind { Integer, Boolean, Menu, ExposureMode };
enum class Entity { InputTerminal, ProcessingUnit };

// UVC exposure mode bits in the order of V4L2's exposure menu: auto, manual, shutter priority,
// aperture priority.
constexpr std::int32_t kExposureBits[] = {0x02, 0x01, 0x04, 0x08};

}  // namespace

// What uvcvideo maps each V4L2 control to: the kind of entity and selector, the field's size in bytes,
// whether it is signed, and the kind of control; `master` governs it while its automatic mode is on.
struct EmulatedControls::Mapping {
  std::uint32_t id;
  const char* name;
  Entity entity;
  std::uint8_t selector;
  // At most 4, because read and set pass 4-byte buffers to request, which copies this many bytes.
  std::uint8_t size;
  bool isSigned;
  Kind kind;
  // An id that is itself in the table, or 0 where nothing governs the control.
  std::uint32_t master;
  std::int32_t masterManual;  // the master's value that leaves this control active
};

namespace {

constexpr Entity kCt = Entity::InputTerminal;
constexpr Entity kPu = Entity::ProcessingUnit;

}  // namespace

EmulatedControls::EmulatedControls(platform::usb::simulated::SimulatedUsbDevice& device, ControlEntities entities)
    : device_(device), entities_(entities) {
  // The driver learns the extension unit control's length once, when it binds.
  std::uint8_t length[2] = {};
  // UVC sends lengths low byte first, so bytes 08 01 mean 264. If the unit is absent or the
  // request fails, the length stays 0 and extensionUnitQuery answers ENOENT from then on.
  if (entities_.extensionUnit && request(uvc::kGetLen, entities_.extensionUnit, kExtensionSelector, 2, length))
    extensionUnitLength_ = static_cast<std::uint16_t>(length[0] | (length[1] << 8));
}

// A result of 0 means the camera lacks that entity; present checks this before it sends anything.
std::uint8_t EmulatedControls::entityOf(const Mapping& mapping) const {
  return mapping.entity == Entity::InputTerminal ? entities_.inputTerminal : entities_.processingUnit;
}

// Takes one injected error off the front of the queue, so errors come out in the order they were
// added. 0 stands for "no failure" and lets the caller carry on.
int EmulatedControls::nextFailure(std::deque<int>& failures) {
  if (failures.empty()) return 0;
  const int error = failures.front();
  failures.pop_front();
  return error;
}

// Rows need not be sorted by id, since query searches for the next id itself, but an id must
// appear once because find stops at the first match. A master of 0 means the control is never
// inactive.
static const EmulatedControls::Mapping kMappings[] = {
    {V4L2_CID_BRIGHTNESS, "Brightness", kPu, uvc::kPuBrightness, 2, true, Kind::Integer, 0, 0},
    {V4L2_CID_CONTRAST, "Contrast", kPu, uvc::kPuContrast, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_SATURATION, "Saturation", kPu, uvc::kPuSaturation, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_HUE, "Hue", kPu, uvc::kPuHue, 2, true, Kind::Integer, 0, 0},
    {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", kPu, uvc::kPuWhiteBalanceTemperatureAuto, 1, false,
     Kind::Boolean, 0, 0},
    {V4L2_CID_GAMMA, "Gamma", kPu, uvc::kPuGamma, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_GAIN, "Gain", kPu, uvc::kPuGain, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", kPu, uvc::kPuPowerLineFrequency, 1, false, Kind::Menu, 0,
     0},
    {V4L2_CID_HUE_AUTO, "Hue, Automatic", kPu, uvc::kPuHueAuto, 1, false, Kind::Boolean, 0, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", kPu, uvc::kPuWhiteBalanceTemperature, 2, false,
     Kind::Integer, V4L2_CID_AUTO_WHITE_BALANCE, 0},
    {V4L2_CID_SHARPNESS, "Sharpness", kPu, uvc::kPuSharpness, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_BACKLIGHT_COMPENSATION, "Backlight Compensation", kPu, uvc::kPuBacklightCompensation, 2, false,
     Kind::Integer, 0, 0},
    {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", kCt, uvc::kCtAeMode, 1, false, Kind::ExposureMode, 0, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", kCt, uvc::kCtExposureTimeAbsolute, 4, false,
     Kind::Integer, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
    {V4L2_CID_EXPOSURE_AUTO_PRIORITY, "Exposure, Dynamic Framerate", kCt, uvc::kCtAePriority, 1, false,
     Kind::Boolean, 0, 0},
    {V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", kCt, uvc::kCtFocusAbsolute, 2, false, Kind::Integer,
     V4L2_CID_FOCUS_AUTO, 0},
    {V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", kCt, uvc::kCtFocusAuto, 1, false, Kind::Boolean, 0, 0},
    {V4L2_CID_IRIS_ABSOLUTE, "Iris, Absolute", kCt, uvc::kCtIrisAbsolute, 2, false, Kind::Integer, 0, 0},
    {V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", kCt, uvc::kCtZoomAbsolute, 2, false, Kind::Integer, 0, 0},
};

const EmulatedControls::Mapping* EmulatedControls::find(std::uint32_t id) const {
  for (const auto& mapping : kMappings)
    if (mapping.id == id) return &mapping;
  return nullptr;
}

// Sends one control transfer. For SET_CUR, data is the input and must hold size bytes; for other
// queries it is the output, written only on success, so a caller's initial value survives a failed
// request.
bool EmulatedControls::request(std::uint8_t query, std::uint8_t entity, std::uint8_t selector, std::uint16_t size,
                               std::uint8_t* data) {
  platform::usb::ControlRequest request;
  const bool in = query != uvc::kSetCur;
  // Class request to an interface: 0xA1 is device to host, 0x21 host to device.
  request.bmRequestType = in ? 0xA1 : 0x21;
  request.bRequest = query;
  // The selector belongs in the high byte of wValue: selector 5 gives 0x0500. wIndex is built the
  // same way, so entity 2 on interface 0 gives 0x0200.
  request.wValue = static_cast<std::uint16_t>(selector << 8);
  request.wIndex = static_cast<std::uint16_t>((entity << 8) | kVideoControlInterface);
  request.wLength = size;
  request.data.assign(size, 0);
  if (!in) std::copy(data, data + size, request.data.begin());
  if (!device_.transfer(request)) return false;
  // uvcvideo takes a short answer as a failed request.
  if (request.lengthDone != size) return false;
  if (in) std::copy(request.data.begin(), request.data.begin() + size, data);
  return true;
}

// Fetches one value and widens it to 32 bits. On failure value is left as the caller set it.
bool EmulatedControls::read(const Mapping& mapping, std::uint8_t query, std::int32_t& value) {
  std::uint8_t bytes[4] = {};
  if (!request(query, entityOf(mapping), mapping.selector, mapping.size, bytes)) return false;
  std::uint32_t bits = 0;
  for (int i = 0; i < mapping.size; ++i) bits |= std::uint32_t{bytes[i]} << (8 * i);
  // Extends the sign of a field narrower than 32 bits. A 2-byte brightness of -5 arrives as FB FF,
  // giving 0x0000FFFB; bit 15 is set, so the upper half is filled and the result is 0xFFFFFFFB,
  // which is -5. Without this it would read as 65531.
  if (mapping.isSigned && mapping.size < 4 && (bits >> (8 * mapping.size - 1)) & 1) bits |= ~0u << (8 * mapping.size);
  value = static_cast<std::int32_t>(bits);
  if (mapping.kind == Kind::ExposureMode) {
    // The current and default modes are single bits, and the bit's position in the array is the
    // V4L2 menu value: 0x01 becomes 1 (manual), 0x08 becomes 3. GET_RES is left alone because it
    // answers with a mask of all supported modes, which queryMenu and set test bit by bit.
    const auto* bit = std::find(std::begin(kExposureBits), std::end(kExposureBits), value);
    if (query == uvc::kGetCur || query == uvc::kGetDef) value = static_cast<std::int32_t>(bit - std::begin(kExposureBits));
  }
  return true;
}

bool EmulatedControls::present(const Mapping& mapping) {
  std::uint8_t info = 0;
  // The entity test comes first so that no request goes out to entity 0. Bit 0 of the GET_INFO
  // answer says the control can be read.
  return entityOf(mapping) && request(uvc::kGetInfo, entityOf(mapping), mapping.selector, 1, &info) && (info & 0x01);
}

// Compares the master's current value in V4L2 terms, which works for exposure because read has
// already turned the mode bit into a menu value. A master the camera lacks, or that can't be read,
// leaves the control active.
bool EmulatedControls::inactive(const Mapping& mapping) {
  if (!mapping.master) return false;
  const Mapping* master = find(mapping.master);
  std::int32_t value = 0;
  return master && present(*master) && read(*master, uvc::kGetCur, value) && value != mapping.masterManual;
}

int EmulatedControls::query(v4l2_queryctrl& control) {
  const Mapping* mapping = nullptr;
  if (control.id & V4L2_CTRL_FLAG_NEXT_CTRL) {
    // The caller passes the last id it got together with the flag; stripping the flags leaves the
    // id to continue after, and 0 starts from the beginning.
    const std::uint32_t after = control.id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    // Finds the smallest id above the last one. present comes last in the condition, so the device
    // is only asked about rows that would improve the match.
    for (const auto& candidate : kMappings)
      if (candidate.id > after && (!mapping || candidate.id < mapping->id) && present(candidate)) mapping = &candidate;
  } else {
    mapping = find(control.id);
    if (mapping && !present(*mapping)) mapping = nullptr;
  }
  if (!mapping) return EINVAL;
  // The id has been used by now, so the whole struct can be cleared. This also supplies the zero
  // minimum of booleans and menus and the terminator of the name, which is copied one byte short
  // of the field.
  std::memset(&control, 0, sizeof control);
  control.id = mapping->id;
  std::strncpy(reinterpret_cast<char*>(control.name), mapping->name, sizeof control.name - 1);
  std::uint8_t info = 0;
  request(uvc::kGetInfo, entityOf(*mapping), mapping->selector, 1, &info);
  // Bit 1 of GET_INFO says the control can be set; set tests the same bit before writing.
  if (!(info & 0x02)) control.flags |= V4L2_CTRL_FLAG_READ_ONLY;
  if (inactive(*mapping)) control.flags |= V4L2_CTRL_FLAG_INACTIVE;
  std::int32_t def = 0;
  read(*mapping, uvc::kGetDef, def);
  control.default_value = def;
  switch (mapping->kind) {
    case Kind::Boolean:
      control.type = V4L2_CTRL_TYPE_BOOLEAN;
      control.maximum = 1;
      control.step = 1;
      return 0;
    case Kind::Menu:
      control.type = V4L2_CTRL_TYPE_MENU;
      control.maximum = 2;
      control.step = 1;
      return 0;
    case Kind::ExposureMode:
      control.type = V4L2_CTRL_TYPE_MENU;
      control.maximum = 3;
      control.step = 1;
      return 0;
    case Kind::Integer: {
      control.type = V4L2_CTRL_TYPE_INTEGER;
      std::int32_t min = 0, max = 0, step = 1;
      if (!read(*mapping, uvc::kGetMin, min) || !read(*mapping, uvc::kGetMax, max) ||
          !read(*mapping, uvc::kGetRes, step))
        return EIO;
      control.minimum = min;
      control.maximum = max;
      // A camera may answer a resolution of 0; a step of at least 1 is reported, the same value
      // set rounds with.
      control.step = std::max(step, 1);
      return 0;
    }
  }
  return EINVAL;
}

int EmulatedControls::queryMenu(v4l2_querymenu& menu) {
  static const char* const kPowerLine[] = {"Disabled", "50 Hz", "60 Hz"};
  static const char* const kExposure[] = {"Auto Mode", "Manual Mode", "Shutter Priority Mode",
                                          "Aperture Priority Mode"};
  const Mapping* mapping = find(menu.id);
  if (!mapping || !present(*mapping)) return EINVAL;
  const char* name = nullptr;
  // The index is checked before the array is read; an index past the end leaves name null and ends
  // in EINVAL, which tells a caller where the menu stops.
  if (mapping->kind == Kind::Menu && menu.index < 3) name = kPowerLine[menu.index];
  if (mapping->kind == Kind::ExposureMode && menu.index < 4) {
    // Only the modes the camera takes are entries of the menu.
    std::int32_t modes = 0;
    // With a GET_RES mask of 0x09, indexes 1 (0x01) and 3 (0x08) have names while 0 and 2 give
    // EINVAL, so a menu may have gaps.
    if (read(*mapping, uvc::kGetRes, modes) && (modes & kExposureBits[menu.index])) name = kExposure[menu.index];
  }
  if (!name) return EINVAL;
  std::memset(menu.name, 0, sizeof menu.name);
  std::strncpy(reinterpret_cast<char*>(menu.name), name, sizeof menu.name - 1);
  return 0;
}

int EmulatedControls::get(v4l2_control& control) {
  const Mapping* mapping = find(control.id);
  if (!mapping || !present(*mapping)) return EINVAL;
  // Taken only after the control is known to be present, so a call for an unknown control does not
  // use up an injected error.
  if (const int error = nextFailure(controlFailures_)) return error;
  std::int32_t value = 0;
  if (!read(*mapping, uvc::kGetCur, value)) return EIO;
  control.value = value;
  return 0;
}

// The checks run in a fixed order that decides which error wins: unknown control, injected
// failure, read-only, automatic mode, then the value itself. An injected error is therefore used
// up even by a write that would have been refused anyway.
int EmulatedControls::set(const v4l2_control& control) {
  const Mapping* mapping = find(control.id);
  if (!mapping || !present(*mapping)) return EINVAL;
  if (const int error = nextFailure(controlFailures_)) return error;
  std::uint8_t info = 0;
  if (!request(uvc::kGetInfo, entityOf(*mapping), mapping->selector, 1, &info)) return EIO;
  if (!(info & 0x02)) return EACCES;
  if (inactive(*mapping)) return autoModeRefusal_;
  // Held in 64 bits so that subtracting the minimum and adding half a step can't overflow for
  // extreme 32-bit values.
  std::int64_t value = control.value;
  switch (mapping->kind) {
    case Kind::Boolean: value = std::clamp<std::int64_t>(value, 0, 1); break;
    case Kind::Menu:
      if (value < 0 || value > 2) return ERANGE;
      break;
    case Kind::ExposureMode: {
      std::int32_t modes = 0;
      if (value < 0 || value > 3 || !read(*mapping, uvc::kGetRes, modes) || !(modes & kExposureBits[value]))
        return EINVAL;
      // From here on value is the UVC mode bit, no longer the menu index.
      value = kExposureBits[value];
      break;
    }
    case Kind::Integer: {
      // The driver rounds to the nearest step and clamps to the range before sending.
      std::int32_t min = 0, max = 0, step = 1;
      if (!read(*mapping, uvc::kGetMin, min) || !read(*mapping, uvc::kGetMax, max) ||
          !read(*mapping, uvc::kGetRes, step))
        return EIO;
      // Also keeps the division below from dividing by zero.
      step = std::max(step, 1);
      // With min 10, max 95 and step 10, a request for 94 gives 10 + 89 / 10 * 10 = 90. A request
      // for 95 gives 100, past the maximum, which is why the clamp has to follow the rounding.
      value = min + (value - min + step / 2) / step * step;
      value = std::clamp<std::int64_t>(value, min, max);
      break;
    }
  }
  std::uint8_t bytes[4];
  // Low byte first, in two's complement: -5 becomes FB FF FF FF, and request sends only the first
  // size bytes, FB FF for a 2-byte field.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  return request(uvc::kSetCur, entityOf(*mapping), mapping->selector, mapping->size, bytes) ? 0 : EIO;
}

int EmulatedControls::extensionUnitQuery(std::uint8_t unit, std::uint8_t selector, std::uint8_t query,
                                         std::uint16_t size, std::uint8_t* data) {
  if (!entities_.extensionUnit || unit != entities_.extensionUnit || selector != kExtensionSelector ||
      extensionUnitLength_ == 0)
    return ENOENT;
  // Value queries must match the length learned at construction; GET_LEN and GET_INFO have fixed
  // answer sizes of 2 and 1.
  std::uint16_t expected = extensionUnitLength_;
  switch (query) {
    case uvc::kSetCur:
    case uvc::kGetCur:
    case uvc::kGetMin:
    case uvc::kGetMax:
    case uvc::kGetRes:
    case uvc::kGetDef: break;
    case uvc::kGetLen: expected = 2; break;
    case uvc::kGetInfo: expected = 1; break;
    default: return EINVAL;
  }
  // uvcvideo refuses a query whose size is not the control's.
  if (size != expected) return ENOBUFS;
  if (!data) return EFAULT;
  // Comes after the argument checks, so a malformed query leaves the injected errors for the next
  // well-formed one.
  if (const int error = nextFailure(unitFailures_)) return error;
  return request(query, unit, selector, size, data) ? 0 : EIO;
}

}  // namespace emulated
