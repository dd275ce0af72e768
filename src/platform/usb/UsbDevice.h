#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/usb/ProbeNode.h"
#include "platform/usb/UsbRequest.h"

namespace platform::usb {

// The video-control interface of a camera. Requests go to the device's default pipe, addressed
// to the interface through wIndex; the interface itself is never opened or claimed.
class UsbInterface {
 public:
  virtual ~UsbInterface() = default;
  virtual std::uint8_t interfaceNumber() const = 0;
  // Sends the request and fills request.lengthDone (and request.data for a read); false when
  // the device stalled it or it could not be delivered.
  virtual bool sendControlRequest(ControlRequest& request) = 0;
};

// Why a device or interface could not be obtained. `status` is the platform's error code, as
// the caller reports it.
enum class AccessStep {
  None,      // obtained
  NotFound,  // the device has no such interface (not an error worth a message)
  PlugIn,    // the platform could not make a user-space handle for it
  Query,     // the handle would not give the interface asked for
};

template <typename T>
struct Access {
  std::unique_ptr<T> value;
  AccessStep failedStep = AccessStep::None;
  std::int32_t status = 0;
};

// A USB device opened for control: reads its location and finds its video-control interface.
class UsbDeviceInterface {
 public:
  virtual ~UsbDeviceInterface() = default;
  virtual std::uint32_t locationId() const = 0;
  // The device's first interface of class 14 (video), subclass 1 (control).
  virtual Access<UsbInterface> videoControlInterface() = 0;
};

// One device of the USB device list.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  virtual std::uint32_t locationId() const = 0;
  // The descriptor tree as the device prober shows it (see ProbeNode.h).
  virtual ProbeNode descriptorTree() const = 0;
  virtual Access<UsbDeviceInterface> open() = 0;
};

using UsbDeviceList = std::vector<std::shared_ptr<UsbDevice>>;

// The devices of the selected backend (platform::media::deviceBackend()): the machine's USB
// devices, or the simulated set.
UsbDeviceList usbDevices();

}  // namespace platform::usb
