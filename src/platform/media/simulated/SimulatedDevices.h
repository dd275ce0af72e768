#pragma once
#include <functional>
#include <vector>

#include "platform/media/CaptureDevice.h"

// The simulated device set, seen by discovery while the simulated backend is selected.
namespace platform::media::simulated {

enum class SimulatedDevice {
  DocumentCamera,          // the supported document camera, with a USB device
  Webcam,                  // a plain USB webcam, with a USB device
  Microphone,              // the document camera's own microphone
  CameraWithoutUsbDevice,  // a camera whose unique ID leads to no USB device
  // The document camera's microphone as a machine names it when the device gives its audio
  // function no name of its own: by the product string, on the camera's USB device.
  MicrophoneNamedByProduct,
  LaptopMicrophone,  // a microphone built into the machine, not on USB
};

// The standard set: document camera, webcam and microphone plugged in; the camera without a
// USB device is not. Unplugs whatever was plugged in before.
void resetSimulatedDevices();

// Plugging in makes a new device object; unplugging ends a running stream with
// DeviceWasDisconnected and removes the device from discovery.
void setSimulatedDevicePluggedIn(SimulatedDevice device, bool pluggedIn);
void unplugAllSimulatedDevices();

// The camera stays plugged in but stops sending pictures: its running stream ends with the error
// of a stalled stream, and discovery finds the camera again as a new device object, as it finds a
// real one again. Changes nothing for a device that is not plugged in or is no camera.
void stallSimulatedCamera(SimulatedDevice device);

// Plugged-in devices in discovery order (cameras by USB port, then the laptop's microphone,
// then the document camera's), for a discovery looking for devices of the media type; the
// discovery watcher hears of it first.
std::vector<CaptureDevicePtr> discoverSimulatedDevices(MediaType mediaType);

// Called at the start of each discovery, on the discovering thread, with the media type it looks
// for; empty: none. For tests, which hold a device detection there, between its steps, to see
// what others see of it meanwhile.
using SimulatedDiscoveryWatcher = std::function<void(MediaType mediaType)>;
void watchSimulatedDiscoveries(SimulatedDiscoveryWatcher watcher);

// The plugged-in device of a kind, or null.
CaptureDevicePtr simulatedDevice(SimulatedDevice device);

}  // namespace platform::media::simulated
