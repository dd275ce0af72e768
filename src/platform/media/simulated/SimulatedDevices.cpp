/*
 * Keeps one process-wide set of plugged-in devices, at most one object per kind, and hands it to
 * discovery. The set is filled on first use by initialiseLocked, which needs the registry's mutex
 * held. Changes to the set happen under that mutex, while the watcher, markDisconnected and stall
 * are called after it is released, because code they reach may call back into these functions and
 * the mutex is not recursive.
 */
#include "platform/media/simulated/SimulatedDevices.h"

#include <array>
#include <mutex>

#include "platform/media/simulated/SimulatedCamera.h"
#include "platform/media/simulated/SimulatedDeviceSet.h"

namespace platform::media::simulated {
namespace {

// The length of this list also sizes Registry::plugged, so each enum value must appear exactly
// once: one left out would make slot() index past the array. The order is independent of the enum
// values; Microphone has value 2 but comes fifth.
constexpr std::array kDiscoveryOrder = {
    SimulatedDevice::DocumentCamera,   SimulatedDevice::Webcam,     SimulatedDevice::CameraWithoutUsbDevice,
    SimulatedDevice::LaptopMicrophone, SimulatedDevice::Microphone, SimulatedDevice::MicrophoneNamedByProduct};

struct Registry {
  std::mutex mutex;
  std::array<CaptureDevicePtr, kDiscoveryOrder.size()> plugged;  // by enum value; guarded by mutex
  bool initialised = false;                                     // guarded by mutex
  SimulatedDiscoveryWatcher watcher;                            // guarded by mutex
};

// Constructed on the first call, which C++ makes safe even when several threads arrive together.
Registry& registry() {
  static Registry instance;
  return instance;
}

CaptureDevicePtr make(SimulatedDevice device) {
  switch (device) {
    case SimulatedDevice::DocumentCamera: return makeDocumentCamera();
    case SimulatedDevice::Webcam: return makeWebcam();
    case SimulatedDevice::Microphone: return makeDocumentCameraMicrophone();
    case SimulatedDevice::CameraWithoutUsbDevice: return makeCameraWithoutUsbDevice();
    case SimulatedDevice::MicrophoneNamedByProduct: return makeDocumentCameraMicrophoneNamedByProduct();
    case SimulatedDevice::LaptopMicrophone: return makeLaptopMicrophone();
  }
  // Reached only for a value that is not one of the enumerators.
  return nullptr;
}

std::size_t slot(SimulatedDevice device) { return static_cast<std::size_t>(device); }

// mutex held. The set starts out as the standard set the first time anyone looks.
void initialiseLocked(Registry& reg) {
  // The flag, not an empty set, decides: after everything has been unplugged the set stays empty.
  if (reg.initialised) return;
  reg.initialised = true;
  for (const auto device :
       {SimulatedDevice::DocumentCamera, SimulatedDevice::Webcam, SimulatedDevice::Microphone})
    reg.plugged[slot(device)] = make(device);
}

}  // namespace

void setSimulatedDevicePluggedIn(SimulatedDevice device, bool pluggedIn) {
  auto& reg = registry();
  // Declared outside the locked block so that the registry's reference is also dropped after
  // unlocking.
  CaptureDevicePtr removed;
  {
    std::lock_guard lock(reg.mutex);
    initialiseLocked(reg);
    auto& held = reg.plugged[slot(device)];
    if (pluggedIn) {
      // Plugging in a device that is already there keeps the same object, and with it any running
      // stream.
      if (!held) held = make(device);
      return;
    }
    // Empties the slot first, so discovery no longer finds the device by the time it is told of
    // the disconnection.
    removed.swap(held);
  }
  // Outside the lock: the device's running session hears of it at once.
  if (removed) removed->markDisconnected();
}

void stallSimulatedCamera(SimulatedDevice device) {
  auto& reg = registry();
  std::shared_ptr<SimulatedCamera> stalled;
  {
    std::lock_guard lock(reg.mutex);
    initialiseLocked(reg);
    auto& held = reg.plugged[slot(device)];
    // The cast gives null for an empty slot as well as for a microphone, so one test covers both.
    stalled = std::dynamic_pointer_cast<SimulatedCamera>(held);
    if (!stalled) return;
    // Replaced under the same lock, so no discovery sees the camera missing in between.
    held = make(device);
  }
  stalled->stall();
}

void unplugAllSimulatedDevices() {
  for (const auto device : kDiscoveryOrder) setSimulatedDevicePluggedIn(device, false);
}

// Unplugging first matters, since plugging in keeps a device already present: this way the
// standard devices come back as new objects.
void resetSimulatedDevices() {
  unplugAllSimulatedDevices();
  for (const auto device :
       {SimulatedDevice::DocumentCamera, SimulatedDevice::Webcam, SimulatedDevice::Microphone})
    setSimulatedDevicePluggedIn(device, true);
}

// Replaces the earlier watcher. A discovery that has already copied the old one may still call it
// after this returns.
void watchSimulatedDiscoveries(SimulatedDiscoveryWatcher watcher) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.watcher = std::move(watcher);
}

// The media type only goes to the watcher. The returned list is not filtered by it and holds
// cameras and microphones alike.
std::vector<CaptureDevicePtr> discoverSimulatedDevices(MediaType mediaType) {
  auto& reg = registry();
  SimulatedDiscoveryWatcher watcher;
  {
    std::lock_guard lock(reg.mutex);
    watcher = reg.watcher;
  }
  // Unlocked: a watcher may plug devices in or out while it holds the discovery.
  if (watcher) watcher(mediaType);
  // Locked again only after the watcher returns, so the list includes whatever the watcher
  // changed.
  std::lock_guard lock(reg.mutex);
  initialiseLocked(reg);
  std::vector<CaptureDevicePtr> devices;
  for (const auto device : kDiscoveryOrder)
    if (reg.plugged[slot(device)]) devices.push_back(reg.plugged[slot(device)]);
  return devices;
}

CaptureDevicePtr simulatedDevice(SimulatedDevice device) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  initialiseLocked(reg);
  return reg.plugged[slot(device)];
}

}  // namespace platform::media::simulated
