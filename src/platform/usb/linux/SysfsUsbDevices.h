#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usb/UsbDevice.h"

// The machine's USB devices as the kernel lists them in sysfs: each device's bus number, port
// path ("devpath") and raw descriptors, readable without opening the device.
namespace platform::usb::linux_usb {

inline constexpr const char* kSysfsUsbDevices = "/sys/bus/usb/devices";

// Every device (root hubs and interfaces left out) under `root`, in name order.
UsbDeviceList sysfsUsbDevices(const std::string& root);

// The hub ports of a devpath such as "1.4.2"; nullopt for anything else (a root hub's "0").
std::optional<std::vector<std::uint8_t>> parsePortPath(std::string_view devpath);

}  // namespace platform::usb::linux_usb
