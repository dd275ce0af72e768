/*
 * Plays a USB device in memory, with faults that can be switched on while it is in use. open()
 * gives a device handle, that gives an interface handle, and the latter's requests come back to
 * transfer(), which logs them, applies the request faults and otherwise asks the firmware. The
 * handles share ownership of the device, so it lives as long as they do. One mutex guards the
 * fault settings and the log, and it is released before filters or firmware run.
 */
#include "platform/usb/simulated/SimulatedUsbDevice.h"

#include <algorithm>

#include "platform/usb/DescriptorTree.h"

namespace platform::usb::simulated {
namespace {

// Removes every node whose name holds `part`, at any depth.
void prune(ProbeNode& node, const std::string& part) {
  auto& children = node.children;
  children.erase(std::remove_if(children.begin(), children.end(),
                                [&](const ProbeNode& child) { return child.nodeName.find(part) != std::string::npos; }),
                 children.end());
  // Runs after the erase, so only surviving children are searched; a removed node takes its
  // subtree with it. The root's own name is never tested.
  for (ProbeNode& child : children) prune(child, part);
}

class SimulatedInterface : public UsbInterface {
 public:
  explicit SimulatedInterface(std::shared_ptr<SimulatedUsbDevice> device)
      : device_(std::move(device)), number_(device_->videoControlInterfaceNumber()) {}
  std::uint8_t interfaceNumber() const override { return number_; }
  bool sendControlRequest(ControlRequest& request) override { return device_->transfer(request); }

 private:
  std::shared_ptr<SimulatedUsbDevice> device_;
  std::uint8_t number_;
};

class SimulatedDeviceInterface : public UsbDeviceInterface {
 public:
  explicit SimulatedDeviceInterface(std::shared_ptr<SimulatedUsbDevice> device) : device_(std::move(device)) {}
  std::uint32_t locationId() const override { return device_->locationId(); }
  Access<UsbInterface> videoControlInterface() override {
    Access<UsbInterface> access;
    // interfaceFailure returns the step and fills access.status through its reference, both under
    // one lock.
    access.failedStep = device_->interfaceFailure(access.status);
    if (access.failedStep == AccessStep::None) access.value = std::make_unique<SimulatedInterface>(device_);
    return access;
  }

 private:
  std::shared_ptr<SimulatedUsbDevice> device_;
};

}  // namespace

SimulatedUsbDevice::SimulatedUsbDevice(std::uint32_t locationId, DescriptorBytes descriptors,
                                       std::shared_ptr<SimulatedUvcFirmware> firmware)
    : locationId_(locationId), descriptors_(std::move(descriptors)), firmware_(std::move(firmware)) {}

ProbeNode SimulatedUsbDevice::descriptorTree() const {
  ProbeNode tree = describeDevice(descriptors_.device, descriptors_.configuration);
  // The descriptors are const, so the tree is built without the lock; only treeFault_ needs it. A
  // tree fault changes this tree alone: interfaceFailure reads the raw descriptors, so the
  // interface can still be opened under NoVideoControl.
  std::lock_guard lock(mutex_);
  if (treeFault_ == TreeFault::NoVideoControl) prune(tree, "Video/Control");
  if (treeFault_ == TreeFault::NoExtensionUnit) prune(tree, "Extension Unit");
  return tree;
}

Access<UsbDeviceInterface> SimulatedUsbDevice::open() {
  Access<UsbDeviceInterface> access;
  {
    // Step and status are copied under one lock, so they belong to the same failDeviceAccess call.
    std::lock_guard lock(mutex_);
    access.failedStep = deviceFailure_;
    access.status = deviceStatus_;
  }
  if (access.failedStep == AccessStep::None)
    access.value = std::make_unique<SimulatedDeviceInterface>(shared_from_this());
  return access;
}

void SimulatedUsbDevice::setTreeFault(TreeFault fault) {
  std::lock_guard lock(mutex_);
  treeFault_ = fault;
}

void SimulatedUsbDevice::failDeviceAccess(AccessStep step, std::int32_t status) {
  std::lock_guard lock(mutex_);
  deviceFailure_ = step;
  deviceStatus_ = status;
}

void SimulatedUsbDevice::failInterfaceAccess(AccessStep step, std::int32_t status) {
  std::lock_guard lock(mutex_);
  interfaceFailure_ = step;
  interfaceStatus_ = status;
}

// The filter runs on the thread that sends the request and without the mutex, so it may call back
// into this device, but it must guard any state it shares between threads.
void SimulatedUsbDevice::failRequests(RequestFilter which) {
  std::lock_guard lock(mutex_);
  failing_ = std::move(which);
}

void SimulatedUsbDevice::shortenAnswers(RequestFilter which, std::uint16_t length) {
  std::lock_guard lock(mutex_);
  shortened_ = std::move(which);
  shortLength_ = length;
}

// Leaves the request log and the firmware's state as they are. shortLength_ may keep its old
// value, as it has no effect without a shortened_ filter.
void SimulatedUsbDevice::clearFaults() {
  std::lock_guard lock(mutex_);
  treeFault_ = TreeFault::None;
  deviceFailure_ = interfaceFailure_ = AccessStep::None;
  deviceStatus_ = interfaceStatus_ = 0;
  failing_ = nullptr;
  shortened_ = nullptr;
}

std::vector<ControlRequest> SimulatedUsbDevice::requestLog() const {
  std::lock_guard lock(mutex_);
  return {log_.begin(), log_.end()};
}

void SimulatedUsbDevice::clearRequestLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

bool SimulatedUsbDevice::transfer(ControlRequest& request) {
  RequestFilter failing, shortened;
  std::uint16_t shortLength = 0;
  {
    std::lock_guard lock(mutex_);
    // Copied before the firmware can write its answer into the request.
    ControlRequest sent = request;
    if (sent.isDeviceToHost()) sent.data.clear();  // only what went out on the wire
    // Dropping the oldest entry before adding keeps the log at kLoggedRequests or fewer.
    if (log_.size() == kLoggedRequests) log_.pop_front();
    log_.push_back(std::move(sent));
    failing = failing_;
    shortened = shortened_;
    shortLength = shortLength_;
  }
  // A request failed here is already in the log but never reaches the firmware, so it changes no
  // control.
  if (failing && failing(request)) {
    request.lengthDone = 0;
    return false;
  }
  const bool ok = firmware_->handle(request);
  // Cuts only successful answers that are longer than the limit: with lengthDone 4 and shortLength
  // 2, the bytes from index 2 on become zero and lengthDone becomes 2, while the buffer keeps its
  // size.
  if (ok && request.isDeviceToHost() && shortened && shortened(request) && request.lengthDone > shortLength) {
    std::fill(request.data.begin() + shortLength, request.data.end(), 0);
    request.lengthDone = shortLength;
  }
  return ok;
}

std::uint8_t SimulatedUsbDevice::videoControlInterfaceNumber() const {
  // The fallback 0 does not show through open(): interfaceFailure reports NotFound for such a
  // device before an interface handle is made.
  return firstVideoControlInterface(descriptors_.configuration).value_or(0);
}

AccessStep SimulatedUsbDevice::interfaceFailure(std::int32_t& status) const {
  std::lock_guard lock(mutex_);
  // An injected failure takes precedence; without one, a configuration that has no video-control
  // interface gives NotFound with status 0.
  if (interfaceFailure_ == AccessStep::None && !firstVideoControlInterface(descriptors_.configuration)) {
    status = 0;
    return AccessStep::NotFound;
  }
  status = interfaceStatus_;
  return interfaceFailure_;
}

}  // namespace platform::usb::simulated
