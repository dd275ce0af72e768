/*
 * Gives each camera control its own small set of operations over the records in `params`. Numeric
 * setters go through setVal, which clamps, stores and pushes; the on/off and mode setters store
 * their value themselves and push it directly. Getters answer from the record without asking the
 * camera, so they show what was last read or set here, not what the camera has changed by itself
 * since. The records must have been filled by generalInit before these calls mean anything, since
 * support, ranges and write sizes all come from that first reading.
 */
#include "camera/uvc/TQUVCController.h"

#include <algorithm>

// The per-control operations, in table order.

void TQUVCController::setInterlaced(bool interlacedOn) {
  // The flag is inverted on its way to the camera: true stores 0, false stores 1.
  params.scanningMode.val = interlacedOn ? 0 : 1;
  _pushParamToDevice(&params.scanningMode);
}
// The support test matters even though an unsupported record starts at -1: setInterlaced(true)
// stores 0 in it although nothing is sent, and without the test this would then answer true.
bool TQUVCController::interlaced() const { return params.scanningMode.supported && params.scanningMode.val == 0; }
bool TQUVCController::interlacedSupported() const { return params.scanningMode.supported; }
void TQUVCController::resetInterlaced() { _resetParamToDefault(params.scanningMode); }

void TQUVCController::setAutoExposureMode(std::int32_t mode) {
  // Each accepted mode is a single bit, so a combination is not stored: with 8 stored, a call with
  // 3 leaves 8 in place and sends 8 again.
  if (mode == 1 || mode == 2 || mode == 4 || mode == 8) params.autoExposureMode.val = mode;
  _pushParamToDevice(&params.autoExposureMode);
}
// 0 is not among the modes the setter takes, so a caller can tell it from a mode that was set
// here.
std::int32_t TQUVCController::autoExposureMode() const { return params.autoExposureMode.supported ? static_cast<std::int32_t>(params.autoExposureMode.val) : 0; }
bool TQUVCController::autoExposureModeSupported() const { return params.autoExposureMode.supported; }
void TQUVCController::resetAutoExposureMode() { _resetParamToDefault(params.autoExposureMode); }

void TQUVCController::setAutoExposurePriority(bool on) {
  params.autoExposurePriority.val = on ? 1 : 0;
  _pushParamToDevice(&params.autoExposurePriority);
}
// Only the exact value 1 counts as on; any other number read from the camera answers false.
bool TQUVCController::autoExposurePriority() const { return params.autoExposurePriority.supported && params.autoExposurePriority.val == 1; }
bool TQUVCController::autoExposurePrioritySupported() const { return params.autoExposurePriority.supported; }
void TQUVCController::resetAutoExposurePriority() { _resetParamToDefault(params.autoExposurePriority); }

// With a range of 0 to 255, a value of 300 is stored and sent as 255, and -5 as 0. Only the range
// is checked, not the camera's step size. A null record is ignored.
void TQUVCController::setVal(std::int64_t value, UVCParam* param) {
  if (!param) return;
  // Raised to the minimum first, then lowered to the maximum: an unsupported control (both -1)
  // stores -1 and sends nothing.
  param->val = std::min(std::max(value, param->min), param->max);
  // The result is dropped, so the getter answers the clamped number whether or not the camera took
  // it.
  _pushParamToDevice(param);
}

void TQUVCController::setExposureTime(std::int64_t value) { setVal(value, &params.exposureTime); }
// While unsupported this answers 0 but both bounds answer -1, so the value lies outside its own
// range; check exposureTimeSupported before using the three together.
std::int64_t TQUVCController::exposureTime() const { return params.exposureTime.supported ? params.exposureTime.val : 0; }
bool TQUVCController::exposureTimeSupported() const { return params.exposureTime.supported; }
void TQUVCController::resetExposureTime() { _resetParamToDefault(params.exposureTime); }
std::int64_t TQUVCController::minExposureTime() const { return params.exposureTime.min; }
std::int64_t TQUVCController::maxExposureTime() const { return params.exposureTime.max; }

// The camera's range decides what is stored: with 10 to 200, a request for 5 becomes 10.
void TQUVCController::setIris(std::int64_t value) { setVal(value, &params.iris); }
std::int64_t TQUVCController::iris() const { return params.iris.supported ? params.iris.val : 0; }
bool TQUVCController::irisSupported() const { return params.iris.supported; }
void TQUVCController::resetIris() { _resetParamToDefault(params.iris); }
// Passed on without a support test, as for exposure time, so -1 can reach the caller here, where
// most other controls answer 0.
std::int64_t TQUVCController::minIris() const { return params.iris.min; }
std::int64_t TQUVCController::maxIris() const { return params.iris.max; }

// Only the switch is written. The focus record is not read again, so focus() keeps its earlier
// number while the camera moves the lens itself.
void TQUVCController::setAutoFocus(bool on) {
  params.autoFocus.val = on ? 1 : 0;
  _pushParamToDevice(&params.autoFocus);
}
bool TQUVCController::autoFocus() const { return params.autoFocus.supported && params.autoFocus.val == 1; }
bool TQUVCController::autoFocusSupported() const { return params.autoFocus.supported; }
// Brings back the default the camera reported at setup; the focus position is left as it is.
void TQUVCController::resetAutoFocus() { _resetParamToDefault(params.autoFocus); }

void TQUVCController::setFocus(std::int64_t value) { setVal(value, &params.focus); }
std::int64_t TQUVCController::focus() const { return params.focus.supported ? params.focus.val : 0; }
bool TQUVCController::focusSupported() const { return params.focus.supported; }
void TQUVCController::resetFocus() { _resetParamToDefault(params.focus); }
// An unsupported control answers 0 for both bounds, hiding the stored -1. A real minimum can be 0
// as well, so only focusSupported tells the two apart.
std::int64_t TQUVCController::minFocus() const { return params.focus.supported ? params.focus.min : 0; }
std::int64_t TQUVCController::maxFocus() const { return params.focus.supported ? params.focus.max : 0; }

// With a range of 100 to 400, a request for 50 stores 100 and one for 500 stores 400.
void TQUVCController::setZoom(std::int64_t value) { setVal(value, &params.zoom); }
std::int64_t TQUVCController::zoom() const { return params.zoom.supported ? params.zoom.val : 0; }
bool TQUVCController::zoomSupported() const { return params.zoom.supported; }
void TQUVCController::resetZoom() { _resetParamToDefault(params.zoom); }
std::int64_t TQUVCController::minZoom() const { return params.zoom.supported ? params.zoom.min : 0; }
std::int64_t TQUVCController::maxZoom() const { return params.zoom.supported ? params.zoom.max : 0; }

void TQUVCController::setPan(float) {}
float TQUVCController::pan() const { return 0; }
// Pan and tilt answer from one shared record, so their support is always the same.
bool TQUVCController::panSupported() const { return params.panTilt.supported; }
void TQUVCController::setTilt(std::int64_t) {}
std::int64_t TQUVCController::tilt() const { return 0; }
bool TQUVCController::tiltSupported() const { return params.panTilt.supported; }

void TQUVCController::setRoll(std::int64_t) {}
std::int64_t TQUVCController::roll() const { return 0; }
// Roll has a record of its own, apart from the one pan and tilt share.
bool TQUVCController::rollSupported() const { return params.roll.supported; }

// Clamped in the camera's own units; no percentage or other scale is applied here or in the
// getter.
void TQUVCController::setBacklight(std::int64_t value) { setVal(value, &params.backlight); }
std::int64_t TQUVCController::backlight() const { return params.backlight.supported ? params.backlight.val : 0; }
bool TQUVCController::backlightSupported() const { return params.backlight.supported; }
void TQUVCController::resetBacklight() { _resetParamToDefault(params.backlight); }
std::int64_t TQUVCController::minBacklight() const { return params.backlight.supported ? params.backlight.min : 0; }
std::int64_t TQUVCController::maxBacklight() const { return params.backlight.supported ? params.backlight.max : 0; }

// The range may reach below zero. With -64 to 64, a request for -100 stores -64, which goes out in
// two bytes as C0 FF.
void TQUVCController::setBright(std::int64_t value) { setVal(value, &params.bright); }
std::int64_t TQUVCController::bright() const { return params.bright.supported ? params.bright.val : 0; }
bool TQUVCController::brightSupported() const { return params.bright.supported; }
void TQUVCController::resetBright() { _resetParamToDefault(params.bright); }
// Because a supported control can have a negative minimum, the 0 given for an unsupported one is
// not a lower limit for brightness in general.
std::int64_t TQUVCController::minBright() const { return params.bright.supported ? params.bright.min : 0; }
std::int64_t TQUVCController::maxBright() const { return params.bright.supported ? params.bright.max : 0; }

void TQUVCController::setContrast(std::int64_t value) { setVal(value, &params.contrast); }
std::int64_t TQUVCController::contrast() const { return params.contrast.supported ? params.contrast.val : 0; }
bool TQUVCController::contrastSupported() const { return params.contrast.supported; }
// The default goes straight into the record without passing through setVal, so it is not clamped
// to the range.
void TQUVCController::resetContrast() { _resetParamToDefault(params.contrast); }
std::int64_t TQUVCController::minContrast() const { return params.contrast.supported ? params.contrast.min : 0; }
std::int64_t TQUVCController::maxContrast() const { return params.contrast.supported ? params.contrast.max : 0; }

// Writes gain alone; the exposure records, which also affect the picture's brightness, are not
// touched.
void TQUVCController::setGain(std::int64_t value) { setVal(value, &params.gain); }
std::int64_t TQUVCController::gain() const { return params.gain.supported ? params.gain.val : 0; }
bool TQUVCController::gainSupported() const { return params.gain.supported; }
void TQUVCController::resetGain() { _resetParamToDefault(params.gain); }
std::int64_t TQUVCController::minGain() const { return params.gain.supported ? params.gain.min : 0; }
std::int64_t TQUVCController::maxGain() const { return params.gain.supported ? params.gain.max : 0; }

// The number picks a setting rather than an amount, yet it is treated like the others: clamped to
// the stored bounds, with no check against a list of choices.
void TQUVCController::setPowerLine(std::int64_t value) { setVal(value, &params.powerLine); }
std::int64_t TQUVCController::powerLine() const { return params.powerLine.supported ? params.powerLine.val : 0; }
bool TQUVCController::powerLineSupported() const { return params.powerLine.supported; }
void TQUVCController::resetPowerLine() { _resetParamToDefault(params.powerLine); }
std::int64_t TQUVCController::minPowerLine() const { return params.powerLine.supported ? params.powerLine.min : 0; }
std::int64_t TQUVCController::maxPowerLine() const { return params.powerLine.supported ? params.powerLine.max : 0; }

// On an unsupported control the 1 or 0 is still stored, but the push stops at actualSize -1.
void TQUVCController::setAutoHue(bool on) {
  params.autoHue.val = on ? 1 : 0;
  _pushParamToDevice(&params.autoHue);
}
// The support test hides such a stored 1, so an unsupported control answers false.
bool TQUVCController::autoHue() const { return params.autoHue.supported && params.autoHue.val == 1; }
bool TQUVCController::autoHueSupported() const { return params.autoHue.supported; }
void TQUVCController::resetAutoHue() { _resetParamToDefault(params.autoHue); }

// With a range of -180 to 180, a request for 200 stores 180 and sends B4 00 in two bytes.
void TQUVCController::setHue(std::int64_t value) { setVal(value, &params.hue); }
std::int64_t TQUVCController::hue() const { return params.hue.supported ? params.hue.val : 0; }
bool TQUVCController::hueSupported() const { return params.hue.supported; }
void TQUVCController::resetHue() { _resetParamToDefault(params.hue); }
std::int64_t TQUVCController::minHue() const { return params.hue.supported ? params.hue.min : 0; }
std::int64_t TQUVCController::maxHue() const { return params.hue.supported ? params.hue.max : 0; }

// A value already inside the range is stored unchanged and sent again even when it equals the
// current one.
void TQUVCController::setSaturation(std::int64_t value) { setVal(value, &params.saturation); }
std::int64_t TQUVCController::saturation() const { return params.saturation.supported ? params.saturation.val : 0; }
bool TQUVCController::saturationSupported() const { return params.saturation.supported; }
void TQUVCController::resetSaturation() { _resetParamToDefault(params.saturation); }
// The bounds come from the reading at setup, so asking for them costs no USB request.
std::int64_t TQUVCController::minSaturation() const { return params.saturation.supported ? params.saturation.min : 0; }
std::int64_t TQUVCController::maxSaturation() const { return params.saturation.supported ? params.saturation.max : 0; }

// The push blocks until the request is done, so a slider that calls this on every move waits for
// the camera each time.
void TQUVCController::setSharpness(std::int64_t value) { setVal(value, &params.sharpness); }
std::int64_t TQUVCController::sharpness() const { return params.sharpness.supported ? params.sharpness.val : 0; }
bool TQUVCController::sharpnessSupported() const { return params.sharpness.supported; }
void TQUVCController::resetSharpness() { _resetParamToDefault(params.sharpness); }
std::int64_t TQUVCController::minSharpness() const { return params.sharpness.supported ? params.sharpness.min : 0; }
std::int64_t TQUVCController::maxSharpness() const { return params.sharpness.supported ? params.sharpness.max : 0; }

// With a range of 100 to 500, a request for 90 stores 100.
void TQUVCController::setGamma(std::int64_t value) { setVal(value, &params.gamma); }
std::int64_t TQUVCController::gamma() const { return params.gamma.supported ? params.gamma.val : 0; }
bool TQUVCController::gammaSupported() const { return params.gamma.supported; }
void TQUVCController::resetGamma() { _resetParamToDefault(params.gamma); }
std::int64_t TQUVCController::minGamma() const { return params.gamma.supported ? params.gamma.min : 0; }
std::int64_t TQUVCController::maxGamma() const { return params.gamma.supported ? params.gamma.max : 0; }

// Turning the automatic off sends only the switch; the number in the whiteBalance record is not
// sent along, so a caller who wants it applied calls setWhiteBalance afterwards.
void TQUVCController::setAutoWhiteBalance(bool on) {
  params.autoWhiteBalance.val = on ? 1 : 0;
  _pushParamToDevice(&params.autoWhiteBalance);
}
bool TQUVCController::autoWhiteBalance() const { return params.autoWhiteBalance.supported && params.autoWhiteBalance.val == 1; }
bool TQUVCController::autoWhiteBalanceSupported() const { return params.autoWhiteBalance.supported; }
void TQUVCController::resetAutoWhiteBalance() { _resetParamToDefault(params.autoWhiteBalance); }

// With a range of 2800 to 6500, a request for 7000 stores 6500 (0x1964) and sends 64 19 in two
// bytes.
void TQUVCController::setWhiteBalance(std::int64_t value) { setVal(value, &params.whiteBalance); }
std::int64_t TQUVCController::whiteBalance() const { return params.whiteBalance.supported ? params.whiteBalance.val : 0; }
bool TQUVCController::whiteBalanceSupported() const { return params.whiteBalance.supported; }
void TQUVCController::resetWhiteBalance() { _resetParamToDefault(params.whiteBalance); }
// These bounds are again the raw numbers, -1 while unsupported, even though whiteBalance() answers
// 0 then.
std::int64_t TQUVCController::minWhiteBalance() const { return params.whiteBalance.min; }
std::int64_t TQUVCController::maxWhiteBalance() const { return params.whiteBalance.max; }
