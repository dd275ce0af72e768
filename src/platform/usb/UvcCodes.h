/*
 * Numbers for building video-class control requests: a request code says what to do, a selector
 * which control to do it to. Selectors are unique only within one kind of entity: 0x02 is
 * kCtAeMode on a camera terminal but kPuBrightness on a processing unit, so a selector must go to
 * the entity it belongs to.
 */
#pragma once
#include <cstdint>

// Request codes and control selectors of the USB Video Class.
namespace platform::usb::uvc {

// The reading codes have the top bit set, as in 0x81 against 0x01 for writing. That alone does not
// set the direction: ControlRequest::isDeviceToHost looks only at bmRequestType.
inline constexpr std::uint8_t kSetCur = 0x01;
inline constexpr std::uint8_t kGetCur = 0x81;
inline constexpr std::uint8_t kGetMin = 0x82;
inline constexpr std::uint8_t kGetMax = 0x83;
inline constexpr std::uint8_t kGetRes = 0x84;
inline constexpr std::uint8_t kGetLen = 0x85;
inline constexpr std::uint8_t kGetInfo = 0x86;
inline constexpr std::uint8_t kGetDef = 0x87;

// Camera terminal selectors.
inline constexpr std::uint8_t kCtScanningMode = 0x01;
inline constexpr std::uint8_t kCtAeMode = 0x02;
inline constexpr std::uint8_t kCtAePriority = 0x03;
inline constexpr std::uint8_t kCtExposureTimeAbsolute = 0x04;
inline constexpr std::uint8_t kCtFocusAbsolute = 0x06;
inline constexpr std::uint8_t kCtFocusAuto = 0x08;
inline constexpr std::uint8_t kCtIrisAbsolute = 0x09;
inline constexpr std::uint8_t kCtZoomAbsolute = 0x0B;
inline constexpr std::uint8_t kCtPanTiltAbsolute = 0x0D;
inline constexpr std::uint8_t kCtRollAbsolute = 0x0F;

// Processing unit selectors.
inline constexpr std::uint8_t kPuBacklightCompensation = 0x01;
inline constexpr std::uint8_t kPuBrightness = 0x02;
inline constexpr std::uint8_t kPuContrast = 0x03;
inline constexpr std::uint8_t kPuGain = 0x04;
inline constexpr std::uint8_t kPuPowerLineFrequency = 0x05;
inline constexpr std::uint8_t kPuHue = 0x06;
inline constexpr std::uint8_t kPuSaturation = 0x07;
inline constexpr std::uint8_t kPuSharpness = 0x08;
inline constexpr std::uint8_t kPuGamma = 0x09;
inline constexpr std::uint8_t kPuWhiteBalanceTemperature = 0x0A;
inline constexpr std::uint8_t kPuWhiteBalanceTemperatureAuto = 0x0B;
inline constexpr std::uint8_t kPuHueAuto = 0x10;

}  // namespace platform::usb::uvc
