/*
 * Builds the simulated document camera and webcam and keeps one process-wide set of them. Each
 * make function pairs a descriptor set with newly built firmware, while the accessors lock the
 * set, build it on first use and return shared pointers or a copy of the list. Resetting puts new
 * devices in the set, so pointers fetched earlier still work but refer to devices no longer
 * listed.
 */
#include "platform/usb/simulated/SimulatedUsbSet.h"

#include <algorithm>
#include <mutex>

#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"

namespace platform::usb::simulated {
namespace {

// The current value starts at the default, so a control reads as its default until something sets
// it.
SimulatedControl range(std::uint8_t size, std::int64_t min, std::int64_t max, std::int64_t def,
                       bool isSigned = false) {
  SimulatedControl control;
  control.size = size;
  control.isSigned = isSigned;
  control.min = min;
  control.max = max;
  control.def = def;
  control.cur = def;
  return control;
}

// The exposure-mode control: a bitmap of the modes it takes, no minimum or maximum.
SimulatedControl exposureModes(std::int64_t modes, std::int64_t def) {
  // Minimum and maximum stay 0; the modes go into the resolution field instead, so 0x01 | 0x08
  // stores 0x09.
  SimulatedControl control = range(1, 0, 0, def);
  control.resolution = modes;
  control.isModeBitmap = true;
  return control;
}

// Entity numbers come from the constants in SimulatedDescriptors.h. They must agree with the
// descriptors, because requests address a control by entity and selector.
std::shared_ptr<SimulatedUvcFirmware> documentCameraFirmware() {
  using namespace uvc;
  auto firmware = std::make_shared<SimulatedUvcFirmware>();
  const std::uint8_t ct = kDocumentCameraInputTerminal;
  const std::uint8_t pu = kDocumentCameraProcessingUnit;
  firmware->addControl(ct, kCtAeMode, exposureModes(0x01 | 0x08, 0x08));  // manual, aperture priority
  firmware->addControl(ct, kCtExposureTimeAbsolute, range(4, 3, 2047, 156));
  firmware->addControl(ct, kCtFocusAuto, range(1, 0, 1, 1));
  firmware->addControl(ct, kCtFocusAbsolute, range(2, 0, 1023, 512));
  firmware->addControl(ct, kCtZoomAbsolute, range(2, 100, 1000, 100));
  firmware->addControl(pu, kPuBacklightCompensation, range(2, 0, 2, 0));
  // The last argument marks the value as signed, which its negative minimum requires; hue below is
  // the same.
  firmware->addControl(pu, kPuBrightness, range(2, -64, 64, 0, true));
  firmware->addControl(pu, kPuContrast, range(2, 0, 64, 32));
  firmware->addControl(pu, kPuPowerLineFrequency, range(1, 0, 2, 1));
  firmware->addControl(pu, kPuHue, range(2, -40, 40, 0, true));
  firmware->addControl(pu, kPuSaturation, range(2, 0, 100, 64));
  firmware->addControl(pu, kPuSharpness, range(2, 0, 7, 3));
  firmware->addControl(pu, kPuGamma, range(2, 100, 500, 300));
  firmware->addControl(pu, kPuWhiteBalanceTemperature, range(2, 2800, 6500, 4600));
  firmware->addControl(pu, kPuWhiteBalanceTemperatureAuto, range(1, 0, 1, 1));

  SimulatedVendorUnit unit;
  unit.entity = kDocumentCameraExtensionUnit;
  unit.processingUnit = pu;
  constexpr std::uint8_t freeze = SimulatedVendorUnit::kFreeze;
  // The four selectors listed here also have a starting value in `state`, each within its maximum.
  // 0x0D and the version parts have a state but no maximum.
  unit.maxValue = {{0x09, 3}, {0x0E, 1}, {freeze, 1}, {0x1A, 5}};  // lamp, focus, freeze, rotate
  unit.state = {{0x09, 1}, {0x0E, 0}, {freeze, 0}, {0x1A, 0}, {0x0D, 0},
                // firmware version 1.2.3.4, most significant part first
                {0x07, 1}, {0x06, 2}, {0x05, 3}, {0x04, 4}};
  firmware->setVendorUnit(unit);
  firmware->setVendorChannel(pu);
  return firmware;
}

// Differs from the document camera in more than numbers: it has a gain control but no focus or
// zoom, and no vendor unit or channel is set. Shared controls can differ too, such as hue, which
// spans -2000 to 2000 here and -40 to 40 there.
std::shared_ptr<SimulatedUvcFirmware> webcamFirmware() {
  using namespace uvc;
  auto firmware = std::make_shared<SimulatedUvcFirmware>();
  const std::uint8_t ct = kWebcamInputTerminal;
  const std::uint8_t pu = kWebcamProcessingUnit;
  firmware->addControl(ct, kCtAeMode, exposureModes(0x01 | 0x08, 0x08));
  firmware->addControl(ct, kCtExposureTimeAbsolute, range(4, 3, 2047, 250));
  firmware->addControl(pu, kPuBacklightCompensation, range(2, 0, 2, 1));
  firmware->addControl(pu, kPuBrightness, range(2, -64, 64, 0, true));
  firmware->addControl(pu, kPuContrast, range(2, 0, 95, 32));
  firmware->addControl(pu, kPuGain, range(2, 0, 100, 0));
  firmware->addControl(pu, kPuPowerLineFrequency, range(1, 0, 2, 2));
  firmware->addControl(pu, kPuHue, range(2, -2000, 2000, 0, true));
  firmware->addControl(pu, kPuSaturation, range(2, 0, 100, 60));
  firmware->addControl(pu, kPuSharpness, range(2, 1, 7, 2));
  firmware->addControl(pu, kPuGamma, range(2, 100, 300, 100));
  firmware->addControl(pu, kPuWhiteBalanceTemperature, range(2, 2800, 6500, 4600));
  firmware->addControl(pu, kPuWhiteBalanceTemperatureAuto, range(1, 0, 1, 1));
  return firmware;
}

// camera and webcam point to the same objects that build() puts in `devices`, so a fault set
// through one shows through the other. The list can also hold inserted devices, which have no
// pointer of their own here.
struct SimulatedSet {
  std::mutex mutex;
  UsbDeviceList devices;                          // by mutex
  std::shared_ptr<SimulatedUsbDevice> camera;     // by mutex
  std::shared_ptr<SimulatedUsbDevice> webcam;     // by mutex
};

// The static is created once, on the first call, and that is thread-safe in C++. It starts without
// devices, so its mutex can be locked before anything is built.
SimulatedSet& theSet() {
  static SimulatedSet set;
  return set;
}

// Caller holds the set's mutex.
void build(SimulatedSet& set) {
  // Replaces all three members, so inserted devices leave the list, and faults, logs and changed
  // control values stay behind with the old objects.
  set.camera = makeDocumentCamera(platform::simulated::kDocumentCameraLocationId);
  set.webcam = makeWebcam(platform::simulated::kWebcamLocationId);
  set.devices = {set.camera, set.webcam};
}

// The caller must hold the mutex. A null camera means the set has not been built yet.
SimulatedSet& builtSet() {
  SimulatedSet& set = theSet();
  if (!set.camera) build(set);
  return set;
}

}  // namespace

// The new device is not added to the set and has firmware of its own, so two cameras made here
// share no control values.
std::shared_ptr<SimulatedUsbDevice> makeDocumentCamera(std::uint32_t locationId) {
  return std::make_shared<SimulatedUsbDevice>(locationId, documentCameraDescriptors(), documentCameraFirmware());
}

std::shared_ptr<SimulatedUsbDevice> makeWebcam(std::uint32_t locationId) {
  return std::make_shared<SimulatedUsbDevice>(locationId, webcamDescriptors(), webcamFirmware());
}

UsbDeviceList simulatedUsbDevices() {
  std::lock_guard lock(theSet().mutex);
  // The list is copied before the lock is released, so callers can walk it while another thread
  // inserts or resets.
  return builtSet().devices;
}

std::shared_ptr<SimulatedUsbDevice> documentCamera() {
  std::lock_guard lock(theSet().mutex);
  return builtSet().camera;
}

std::shared_ptr<SimulatedUsbDevice> webcam() {
  std::lock_guard lock(theSet().mutex);
  return builtSet().webcam;
}

void resetSimulatedUsbSet() {
  std::lock_guard lock(theSet().mutex);
  // Calls build() directly, since builtSet() would keep devices that already exist.
  build(theSet());
}

void insertSimulatedDevice(std::size_t position, std::shared_ptr<UsbDevice> device) {
  std::lock_guard lock(theSet().mutex);
  // Building first matters: inserting into an unbuilt set would lose the device when the first
  // accessor call built the list.
  UsbDeviceList& devices = builtSet().devices;
  // A position past the end appends: with two devices, position 5 becomes 2, while 0 puts the
  // device ahead of the camera. documentCamera() and webcam() return the same devices as before.
  devices.insert(devices.begin() + static_cast<std::ptrdiff_t>(std::min(position, devices.size())),
                 std::move(device));
}

}  // namespace platform::usb::simulated
