#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/usb/UsbDevice.h"
#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "platform/usb/simulated/SimulatedUvcFirmware.h"

namespace platform::usb::simulated {

// Descriptor nodes a test can make the prober's tree lack.
enum class TreeFault { None, NoVideoControl, NoExtensionUnit };

using RequestFilter = std::function<bool(const ControlRequest&)>;

// A simulated USB device: its descriptors, its firmware, and the faults a test injects. Every
// control request it receives is recorded, as sent, for tests to check the bytes.
class SimulatedUsbDevice : public UsbDevice, public std::enable_shared_from_this<SimulatedUsbDevice> {
 public:
  SimulatedUsbDevice(std::uint32_t locationId, DescriptorBytes descriptors,
                     std::shared_ptr<SimulatedUvcFirmware> firmware);

  std::uint32_t locationId() const override { return locationId_; }
  ProbeNode descriptorTree() const override;
  Access<UsbDeviceInterface> open() override;

  SimulatedUvcFirmware& firmware() { return *firmware_; }

  // Fault injection.
  void setTreeFault(TreeFault fault);
  // Opening the device fails at `step` (PlugIn or Query) with `status`.
  void failDeviceAccess(AccessStep step, std::int32_t status);
  // Obtaining the video-control interface fails at `step` (NotFound, PlugIn or Query).
  void failInterfaceAccess(AccessStep step, std::int32_t status);
  // Requests the filter picks stall.
  void failRequests(RequestFilter which);
  // Answers to requests the filter picks are cut to `length` bytes.
  void shortenAnswers(RequestFilter which, std::uint16_t length);
  void clearFaults();

  // The latest requests sent, oldest first: a program run on the simulated devices for hours
  // sends thousands a minute, and what a test looks at is the last few.
  static constexpr std::size_t kLoggedRequests = 4096;
  std::vector<ControlRequest> requestLog() const;
  void clearRequestLog();

  // The transfer itself, used by the device's interface handle.
  bool transfer(ControlRequest& request);
  std::uint8_t videoControlInterfaceNumber() const;
  AccessStep interfaceFailure(std::int32_t& status) const;

 private:
  const std::uint32_t locationId_;
  const DescriptorBytes descriptors_;
  const std::shared_ptr<SimulatedUvcFirmware> firmware_;

  mutable std::mutex mutex_;
  TreeFault treeFault_ = TreeFault::None;             // by mutex_
  AccessStep deviceFailure_ = AccessStep::None;       // by mutex_
  std::int32_t deviceStatus_ = 0;                     // by mutex_
  AccessStep interfaceFailure_ = AccessStep::None;    // by mutex_
  std::int32_t interfaceStatus_ = 0;                  // by mutex_
  RequestFilter failing_;                             // by mutex_
  RequestFilter shortened_;                           // by mutex_
  std::uint16_t shortLength_ = 0;                     // by mutex_
  std::deque<ControlRequest> log_;                    // by mutex_; kLoggedRequests at most
};

}  // namespace platform::usb::simulated
