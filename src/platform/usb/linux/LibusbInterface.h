#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/usb/UsbDevice.h"

namespace platform::usb::linux_usb {

// The video-control interface of the device at bus/ports, reached by libusb control transfers
// on the default pipe. nullptr with the libusb error code in `status` when the device cannot
// be found or opened (most often: no access rights to its device node).
std::unique_ptr<UsbInterface> openLibusbInterface(std::uint8_t bus, const std::vector<std::uint8_t>& ports,
                                                  std::uint8_t interfaceNumber, int& status);

}  // namespace platform::usb::linux_usb
