/*
 * Translates UVC class requests into V4L2 control calls and shapes the results as a camera's
 * little-endian answers. v4l2MappingFor picks the V4L2 id, byte length and value form for a
 * selector; answerThroughV4l2 takes that mapping, queries the control's range and then serves the
 * request from the range or from a get or set. The code reaches the node only through the
 * V4l2Controls it is given and keeps no state between requests.
 */
#include "platform/usb/linux/UvcV4l2Bridge.h"

#include <linux/videodev2.h>

#include <algorithm>

#include "platform/usb/UvcCodes.h"

namespace platform::usb::linux_usb {
namespace {

// UVC exposure modes (one bit each) and the V4L2 menu entries uvcvideo gives them.
constexpr std::pair<std::int32_t, std::int32_t> kExposureModes[] = {
    {0x01, V4L2_EXPOSURE_MANUAL},
    {0x02, V4L2_EXPOSURE_AUTO},
    {0x04, V4L2_EXPOSURE_SHUTTER_PRIORITY},
    {0x08, V4L2_EXPOSURE_APERTURE_PRIORITY},
};

// Takes exactly one mode bit: 0x08 gives aperture priority, while a combination such as 0x09 gives
// nullopt and so fails the SET_CUR.
std::optional<std::int32_t> modeToV4l2(std::int64_t uvcMode) {
  for (const auto& [uvc, v4l2] : kExposureModes)
    if (uvc == uvcMode) return v4l2;
  return std::nullopt;
}

// A menu entry outside the table gives 0, a bitmap with no mode set.
std::int32_t modeFromV4l2(std::int32_t v4l2Mode) {
  for (const auto& [uvc, v4l2] : kExposureModes)
    if (v4l2 == v4l2Mode) return uvc;
  return 0;
}

// Writes the value low byte first, cut to the shorter of wLength and the control's length. The
// buffer always gets wLength bytes, but lengthDone counts only those that belong to the control:
// -2 with length 2 and wLength 4 gives FE FF 00 00 and lengthDone 2.
void answer(ControlRequest& request, std::int64_t value, std::uint8_t length) {
  const std::uint16_t count = std::min<std::uint16_t>(request.wLength, length);
  request.data.assign(request.wLength, 0);
  for (std::uint16_t i = 0; i < count; ++i)
    request.data[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  request.lengthDone = count;
}

// Reads at most four bytes, low byte first, since a V4L2 value has 32 bits. Bytes FE FF make
// 0xFFFE: unsigned that is 65534; signed, bit 15 is set, so the bits above are filled and the
// result is -2.
std::int64_t decode(const ControlRequest& request, bool isSigned) {
  const std::size_t count = std::min<std::size_t>({request.wLength, request.data.size(), 4});
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{request.data[i]} << (8 * i);
  // The count > 0 test keeps the shift by 8 * count - 1 valid when no data came.
  if (isSigned && count > 0 && count < 8 && ((bits >> (8 * count - 1)) & 1)) bits |= ~std::uint64_t{0} << (8 * count);
  return static_cast<std::int64_t>(bits);
}

}  // namespace

std::optional<V4l2Mapping> v4l2MappingFor(EntityKind kind, std::uint8_t selector) {
  using namespace uvc;
  if (kind == EntityKind::CameraTerminal) {
    switch (selector) {
      // The last two values are isSigned and isExposureMode; entries that leave them out are
      // unsigned and pass their numbers through unchanged.
      case kCtAeMode: return V4l2Mapping{V4L2_CID_EXPOSURE_AUTO, 1, false, true};
      case kCtAePriority: return V4l2Mapping{V4L2_CID_EXPOSURE_AUTO_PRIORITY, 1};
      case kCtExposureTimeAbsolute: return V4l2Mapping{V4L2_CID_EXPOSURE_ABSOLUTE, 4};
      case kCtFocusAbsolute: return V4l2Mapping{V4L2_CID_FOCUS_ABSOLUTE, 2};
      case kCtFocusAuto: return V4l2Mapping{V4L2_CID_FOCUS_AUTO, 1};
      case kCtIrisAbsolute: return V4l2Mapping{V4L2_CID_IRIS_ABSOLUTE, 2};
      case kCtZoomAbsolute: return V4l2Mapping{V4L2_CID_ZOOM_ABSOLUTE, 2};
      default: return std::nullopt;
    }
  }
  if (kind == EntityKind::ProcessingUnit) {
    switch (selector) {
      case kPuBacklightCompensation: return V4l2Mapping{V4L2_CID_BACKLIGHT_COMPENSATION, 2};
      // Signed, because a negative setting sent as two bytes would otherwise reach V4L2 as a large
      // positive number.
      case kPuBrightness: return V4l2Mapping{V4L2_CID_BRIGHTNESS, 2, true};
      case kPuContrast: return V4l2Mapping{V4L2_CID_CONTRAST, 2};
      case kPuGain: return V4l2Mapping{V4L2_CID_GAIN, 2};
      case kPuPowerLineFrequency: return V4l2Mapping{V4L2_CID_POWER_LINE_FREQUENCY, 1};
      case kPuHue: return V4l2Mapping{V4L2_CID_HUE, 2, true};
      case kPuSaturation: return V4l2Mapping{V4L2_CID_SATURATION, 2};
      case kPuSharpness: return V4l2Mapping{V4L2_CID_SHARPNESS, 2};
      case kPuGamma: return V4l2Mapping{V4L2_CID_GAMMA, 2};
      case kPuWhiteBalanceTemperature: return V4l2Mapping{V4L2_CID_WHITE_BALANCE_TEMPERATURE, 2};
      case kPuWhiteBalanceTemperatureAuto: return V4l2Mapping{V4L2_CID_AUTO_WHITE_BALANCE, 1};
      case kPuHueAuto: return V4l2Mapping{V4L2_CID_HUE_AUTO, 1};
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool answerThroughV4l2(ControlRequest& request, const V4l2Mapping& mapping, V4l2Controls& controls) {
  request.lengthDone = 0;
  // Queried before the request is looked at, so a control the node lacks fails for every request,
  // even GET_LEN, which needs only the mapping.
  const auto range = controls.query(mapping.id);
  if (!range) return false;
  const auto convert = [&](std::int32_t v4l2) -> std::int64_t {
    return mapping.isExposureMode ? modeFromV4l2(v4l2) : v4l2;
  };

  if (request.bRequest == uvc::kSetCur) {
    // SET_CUR must travel host to device and carry data; the check after this block demands the
    // opposite direction for the GET requests.
    if (request.isDeviceToHost() || range->readOnly || request.wLength == 0) return false;
    const std::int64_t value = decode(request, mapping.isSigned);
    std::optional<std::int32_t> v4l2 = static_cast<std::int32_t>(value);
    // Exposure modes go by table, not by number, so the plain cast above is replaced, and an
    // unknown mode leaves nullopt.
    if (mapping.isExposureMode) v4l2 = modeToV4l2(value);
    if (!v4l2 || !controls.set(mapping.id, *v4l2)) return false;
    request.lengthDone = request.wLength;
    return true;
  }
  if (!request.isDeviceToHost() || request.wLength == 0) return false;
  switch (request.bRequest) {
    case uvc::kGetInfo: {
      std::int64_t info = 0x01;  // GET supported
      // Bit 1 says SET is supported and bit 2 that an automatic mode has disabled the control; a
      // writable but inactive control answers 0x07.
      if (!range->readOnly) info |= 0x02;
      if (range->inactive) info |= 0x04;
      answer(request, info, 1);
      return true;
    }
    // The answer is itself a two-byte number: a control of length 4 gives 04 00.
    case uvc::kGetLen: answer(request, mapping.uvcLength, 2); return true;
    case uvc::kGetCur: {
      const auto value = controls.get(mapping.id);
      if (!value) return false;
      answer(request, convert(*value), mapping.uvcLength);
      return true;
    }
    case uvc::kGetDef: answer(request, convert(range->def), mapping.uvcLength); return true;
    case uvc::kGetRes: answer(request, mapping.isExposureMode ? 0 : range->step, mapping.uvcLength); return true;
    case uvc::kGetMin:
    case uvc::kGetMax:
      // A mode bitmap has no range; its camera stalls these.
      if (mapping.isExposureMode) return false;
      answer(request, request.bRequest == uvc::kGetMin ? range->min : range->max, mapping.uvcLength);
      return true;
    default: return false;
  }
}

}  // namespace platform::usb::linux_usb
