#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camera/uvc/UVCControl.h"
#include "platform/foundation/PropertyList.h"
#include "platform/usb/UsbDevice.h"

// The 24 control records of a controller, in table order.
struct UVCParams {
  UVCParam scanningMode, autoExposureMode, autoExposurePriority, exposureTime, iris, autoFocus, focus, zoom,
      panTilt, panTiltRel, roll, rollRel, backlight, bright, contrast, gain, powerLine, autoHue, hue, saturation,
      sharpness, gamma, autoWhiteBalance, whiteBalance;

  // The records in table order, matching uvcControlTable().
  std::array<UVCParam*, kUVCControlCount> all();
};

// UVC and vendor extension-unit control of one USB camera, found by the location ID in its
// capture device's unique ID. Requests are synchronous and block the calling thread; an
// instance is used by one thread at a time and takes no lock.
class TQUVCController {
 public:
  // The controller of the camera whose unique ID reads as "0x%lx" with the USB location ID in
  // its upper 32 bits; nullptr for an unreadable ID, a location of 0, or no USB device there.
  static std::shared_ptr<TQUVCController> initWithDeviceIDString(const std::string& uniqueID);
  // nullptr when no USB device has the location (or the device list cannot be searched).
  static std::shared_ptr<TQUVCController> initWithLocationID(std::uint32_t locationID);
  ~TQUVCController();
  TQUVCController(const TQUVCController&) = delete;
  TQUVCController& operator=(const TQUVCController&) = delete;

  // The video-control interface, or none: then every control reads as unsupported and every
  // request fails.
  std::unique_ptr<platform::usb::UsbInterface> interface;
  std::uint32_t deviceLocationID = 0;
  std::uint8_t interfaceNumber = 0;
  std::int32_t inputTerminalID = 1;
  std::int32_t processingUnitID = 2;
  std::int32_t extensionUnitID = -1;
  UVCParams params;

  // The current values under their control names, flags as booleans, the rest as integers.
  platform::PlistDict createSnapshot() const;
  // Resets every control to its default, then writes the values the dictionary holds.
  void loadSnapshot(const platform::PlistDict* snapshot);

  // Vendor extension unit (selector 5): one command byte, one value byte. Each answers the value
  // as a signed byte, or -1 when a request failed.
  std::int32_t vendorWriteCommand(std::uint8_t command, std::int32_t value);
  std::int32_t vendorReadCommand(std::uint8_t command);
  std::int32_t get_R7N_LampControl();
  std::int32_t set_R7N_LampControl(std::int32_t level);
  std::string get_R7N_FirmwareVersion();
  std::int32_t get_R7N_OneButtonAF();
  std::int32_t set_R7N_OneButtonAF(std::int32_t value);
  std::int32_t get_R7N_FreezeControl();
  std::int32_t set_R7N_FreezeControl(std::int32_t value);
  std::int32_t get_R7N_Rotate();
  std::int32_t set_R7N_Rotate(std::int32_t rotation);
  std::int32_t get_R7N_PowerLineFrequency();
  std::int32_t set_R7M_OneButtonAF();
  std::string get_R7M_FirmwareVersion();

  // The request path. Without an interface every request is logged and fails.
  bool _sendControlRequest(platform::usb::ControlRequest& request);
  // Bytes the camera returned (the answer in `answer`), or -1 when the request failed.
  int _requestValType(std::uint8_t requestCode, const UVCControlInfo& info, std::vector<std::uint8_t>& answer);
  bool _setBytes(const std::uint8_t* bytes, int count, const UVCControlInfo& info);
  void _populateAllParams();
  void _populateParam(UVCParam& param);
  bool _pushParamToDevice(UVCParam* param);
  void _resetParamToDefault(UVCParam& param);
  void resetParamsToDefaults();

  // The per-control operations, in table order. Getters answer 0 for an unsupported control;
  // setters clamp numbers to the control's range and keep the value even when the camera
  // refuses it.

  // Interlaced is the scanning-mode value 0, progressive 1.
  void setInterlaced(bool interlacedOn);
  bool interlaced() const;
  bool interlacedSupported() const;
  void resetInterlaced();

  // Takes only the single modes 1, 2, 4 and 8; anything else writes the stored mode again.
  void setAutoExposureMode(std::int32_t mode);
  std::int32_t autoExposureMode() const;
  bool autoExposureModeSupported() const;
  void resetAutoExposureMode();

  void setAutoExposurePriority(bool on);
  bool autoExposurePriority() const;
  bool autoExposurePrioritySupported() const;
  void resetAutoExposurePriority();

  void setVal(std::int64_t value, UVCParam* param);

  // Minimum and maximum are the stored numbers, -1 while unsupported.
  void setExposureTime(std::int64_t value);
  std::int64_t exposureTime() const;
  bool exposureTimeSupported() const;
  void resetExposureTime();
  std::int64_t minExposureTime() const;
  std::int64_t maxExposureTime() const;

  // Minimum and maximum are the stored numbers, -1 while unsupported.
  void setIris(std::int64_t value);
  std::int64_t iris() const;
  bool irisSupported() const;
  void resetIris();
  std::int64_t minIris() const;
  std::int64_t maxIris() const;

  void setAutoFocus(bool on);
  bool autoFocus() const;
  bool autoFocusSupported() const;
  void resetAutoFocus();

  void setFocus(std::int64_t value);
  std::int64_t focus() const;
  bool focusSupported() const;
  void resetFocus();
  std::int64_t minFocus() const;
  std::int64_t maxFocus() const;

  void setZoom(std::int64_t value);
  std::int64_t zoom() const;
  bool zoomSupported() const;
  void resetZoom();
  std::int64_t minZoom() const;
  std::int64_t maxZoom() const;

  // Pan and tilt share one 8-byte control that reading never accepts; they do nothing.
  void setPan(float value);
  float pan() const;
  bool panSupported() const;
  void setTilt(std::int64_t value);
  std::int64_t tilt() const;
  bool tiltSupported() const;

  void setRoll(std::int64_t value);
  std::int64_t roll() const;
  bool rollSupported() const;

  void setBacklight(std::int64_t value);
  std::int64_t backlight() const;
  bool backlightSupported() const;
  void resetBacklight();
  std::int64_t minBacklight() const;
  std::int64_t maxBacklight() const;

  void setBright(std::int64_t value);
  std::int64_t bright() const;
  bool brightSupported() const;
  void resetBright();
  std::int64_t minBright() const;
  std::int64_t maxBright() const;

  void setContrast(std::int64_t value);
  std::int64_t contrast() const;
  bool contrastSupported() const;
  void resetContrast();
  std::int64_t minContrast() const;
  std::int64_t maxContrast() const;

  void setGain(std::int64_t value);
  std::int64_t gain() const;
  bool gainSupported() const;
  void resetGain();
  std::int64_t minGain() const;
  std::int64_t maxGain() const;

  void setPowerLine(std::int64_t value);
  std::int64_t powerLine() const;
  bool powerLineSupported() const;
  void resetPowerLine();
  std::int64_t minPowerLine() const;
  std::int64_t maxPowerLine() const;

  void setAutoHue(bool on);
  bool autoHue() const;
  bool autoHueSupported() const;
  void resetAutoHue();

  void setHue(std::int64_t value);
  std::int64_t hue() const;
  bool hueSupported() const;
  void resetHue();
  std::int64_t minHue() const;
  std::int64_t maxHue() const;

  void setSaturation(std::int64_t value);
  std::int64_t saturation() const;
  bool saturationSupported() const;
  void resetSaturation();
  std::int64_t minSaturation() const;
  std::int64_t maxSaturation() const;

  void setSharpness(std::int64_t value);
  std::int64_t sharpness() const;
  bool sharpnessSupported() const;
  void resetSharpness();
  std::int64_t minSharpness() const;
  std::int64_t maxSharpness() const;

  void setGamma(std::int64_t value);
  std::int64_t gamma() const;
  bool gammaSupported() const;
  void resetGamma();
  std::int64_t minGamma() const;
  std::int64_t maxGamma() const;

  void setAutoWhiteBalance(bool on);
  bool autoWhiteBalance() const;
  bool autoWhiteBalanceSupported() const;
  void resetAutoWhiteBalance();

  // Minimum and maximum are the stored numbers, -1 while unsupported.
  void setWhiteBalance(std::int64_t value);
  std::int64_t whiteBalance() const;
  bool whiteBalanceSupported() const;
  void resetWhiteBalance();
  std::int64_t minWhiteBalance() const;
  std::int64_t maxWhiteBalance() const;

 private:
  TQUVCController() = default;
  static std::unique_ptr<platform::usb::UsbInterface> _getControlInferaceWithDeviceInterface(
      platform::usb::UsbDeviceInterface& device);
  void generalInit();
  void readDescriptorIds(const platform::usb::UsbDeviceList& devices);
  std::uint16_t extensionUnitIndex() const;
  bool vendorExchange(std::uint8_t requestType, std::uint8_t request, std::uint16_t wValue, std::uint16_t wIndex,
                      std::vector<std::uint8_t>& bytes);
};
