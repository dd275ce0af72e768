/*
 * Saves the camera's control settings to a property-list dictionary and restores them.
 * createSnapshot reads the getters into named entries, and loadSnapshot hands each entry it finds
 * to the matching setter. The key strings are the contract between the two, so a key changed in
 * one must change in the other, and saved snapshots depend on them too. Pan, tilt and roll are not
 * part of a snapshot.
 */
#include "camera/uvc/TQUVCController.h"

namespace {

// Accepts a number as well as a boolean, so a flag stored as 1 or 0 still loads: 2 gives true, 0
// gives false. Other kinds of value give false.
bool flagOf(const platform::PlistValue& value) {
  if (const auto* flag = std::get_if<bool>(&value.storage())) return *flag;
  if (const auto* number = value.asInteger()) return *number != 0;
  return false;
}

// The counterpart of flagOf: a stored true becomes 1 and false becomes 0. Other kinds of value
// give 0.
std::int64_t numberOf(const platform::PlistValue& value) {
  if (const auto* number = value.asInteger()) return *number;
  if (const auto* flag = std::get_if<bool>(&value.storage())) return *flag ? 1 : 0;
  return 0;
}

}  // namespace

platform::PlistDict TQUVCController::createSnapshot() const {
  return {
      {"interlaced", interlaced()},
      {"autoExposureMode", static_cast<std::int64_t>(autoExposureMode())},
      {"autoExposurePriority", autoExposurePriority()},
      {"exposureTime", exposureTime()},
      {"iris", iris()},
      {"autoFocus", autoFocus()},
      {"focus", focus()},
      {"zoom", zoom()},
      {"backlight", backlight()},
      {"bright", bright()},
      {"contrast", contrast()},
      {"gain", gain()},
      {"powerLine", powerLine()},
      {"autoHue", autoHue()},
      {"hue", hue()},
      {"saturation", saturation()},
      {"sharpness", sharpness()},
      {"gamma", gamma()},
      {"autoWhiteBalance", autoWhiteBalance()},
      {"whiteBalance", whiteBalance()},
  };
}

void TQUVCController::loadSnapshot(const platform::PlistDict* snapshot) {
  if (!snapshot) return;
  // Reset comes first so that a control whose key is absent ends at its default instead of keeping
  // its present setting. A null snapshot returns before this and changes nothing.
  resetParamsToDefaults();
  const auto apply = [snapshot](const char* key, auto setter) {
    const auto found = snapshot->find(key);
    if (found != snapshot->end()) setter(found->second);
  };
  apply("interlaced", [this](const auto& v) { setInterlaced(flagOf(v)); });
  // Each automatic mode is applied before the manual value it governs, here and for focus, hue and
  // white balance. Keep that order when adding keys.
  apply("autoExposureMode", [this](const auto& v) { setAutoExposureMode(static_cast<std::int32_t>(numberOf(v))); });
  apply("autoExposurePriority", [this](const auto& v) { setAutoExposurePriority(flagOf(v)); });
  apply("exposureTime", [this](const auto& v) { setExposureTime(numberOf(v)); });
  apply("iris", [this](const auto& v) { setIris(numberOf(v)); });
  apply("autoFocus", [this](const auto& v) { setAutoFocus(flagOf(v)); });
  apply("focus", [this](const auto& v) { setFocus(numberOf(v)); });
  apply("zoom", [this](const auto& v) { setZoom(numberOf(v)); });
  apply("backlight", [this](const auto& v) { setBacklight(numberOf(v)); });
  apply("bright", [this](const auto& v) { setBright(numberOf(v)); });
  apply("contrast", [this](const auto& v) { setContrast(numberOf(v)); });
  apply("gain", [this](const auto& v) { setGain(numberOf(v)); });
  apply("powerLine", [this](const auto& v) { setPowerLine(numberOf(v)); });
  apply("autoHue", [this](const auto& v) { setAutoHue(flagOf(v)); });
  apply("hue", [this](const auto& v) { setHue(numberOf(v)); });
  apply("saturation", [this](const auto& v) { setSaturation(numberOf(v)); });
  apply("sharpness", [this](const auto& v) { setSharpness(numberOf(v)); });
  apply("gamma", [this](const auto& v) { setGamma(numberOf(v)); });
  apply("autoWhiteBalance", [this](const auto& v) { setAutoWhiteBalance(flagOf(v)); });
  apply("whiteBalance", [this](const auto& v) { setWhiteBalance(numberOf(v)); });
}
