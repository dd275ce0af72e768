#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/usb/UsbDevice.h"
#include "platform/usb/simulated/SimulatedUsbDevice.h"

// The simulated USB devices that platform::usb::usbDevices() lists while the simulated backend
// is selected: the document camera and the webcam of SimulatedDeviceIds.h, in that order.
namespace platform::usb::simulated {

UsbDeviceList simulatedUsbDevices();
std::shared_ptr<SimulatedUsbDevice> documentCamera();
std::shared_ptr<SimulatedUsbDevice> webcam();

// Builds the set afresh: new devices with their power-on state, no faults, empty logs.
void resetSimulatedUsbSet();
// Adds a device to the list at `position` (clamped to the end).
void insertSimulatedDevice(std::size_t position, std::shared_ptr<UsbDevice> device);

// Devices of the two models at any location, for sets a test builds itself.
std::shared_ptr<SimulatedUsbDevice> makeDocumentCamera(std::uint32_t locationId);
std::shared_ptr<SimulatedUsbDevice> makeWebcam(std::uint32_t locationId);

}  // namespace platform::usb::simulated
