#include "camera/uvc/UVCControl.h"

namespace {

// Flags: m minimum, M maximum, d default, s signed, r relative.
constexpr UVCControlInfo control(std::int32_t unit, std::int32_t selector, std::int32_t size, bool m, bool M,
                                 bool d, bool s, bool r) {
  return UVCControlInfo{unit, selector, size, m, M, d, s, r};
}

// Five sizes differ from the class's own control lengths (pan/tilt relative 1, roll relative 1,
// power line 2, hue auto 2, white balance 4). Reads accept a shorter answer and writes send the
// length the camera answered with, so a camera keeping to the standard lengths still works.
constexpr std::array<UVCControlInfo, kUVCControlCount> kTable = {{
    control(1, 0x01, 1, false, false, false, false, false),  // scanningMode
    control(1, 0x02, 1, false, false, true, false, false),   // autoExposureMode
    control(1, 0x03, 1, false, false, false, false, false),  // autoExposurePriority
    control(1, 0x04, 4, true, true, true, false, false),     // exposureTime
    control(1, 0x09, 2, true, true, true, false, false),     // iris
    control(1, 0x08, 1, false, false, true, false, false),   // autoFocus
    control(1, 0x06, 2, true, true, true, false, false),     // focus
    control(1, 0x0B, 2, true, true, true, false, false),     // zoom
    control(1, 0x0D, 8, true, true, true, true, false),      // panTilt
    control(1, 0x0E, 1, true, true, true, true, true),       // panTiltRel
    control(1, 0x0F, 2, true, true, true, true, false),      // roll
    control(1, 0x10, 1, true, true, true, true, true),       // rollRel
    control(2, 0x01, 2, true, true, true, false, false),     // backlight
    control(2, 0x02, 2, true, true, true, true, false),      // bright
    control(2, 0x03, 2, true, true, true, false, false),     // contrast
    control(2, 0x04, 2, true, true, true, false, false),     // gain
    control(2, 0x05, 2, true, true, true, false, false),     // powerLine
    control(2, 0x10, 2, false, false, true, false, false),   // autoHue
    control(2, 0x06, 2, true, true, true, true, false),      // hue
    control(2, 0x07, 2, true, true, true, false, false),     // saturation
    control(2, 0x08, 2, true, true, true, false, false),     // sharpness
    control(2, 0x09, 2, true, true, true, false, false),     // gamma
    control(2, 0x0B, 1, false, false, true, false, false),   // autoWhiteBalance
    control(2, 0x0A, 4, true, true, true, false, false),     // whiteBalance
}};

}  // namespace

const std::array<UVCControlInfo, kUVCControlCount>& uvcControlTable() { return kTable; }
