/*
 * Climbs from a device node's class entry in sysfs to the USB device it belongs to and gathers
 * that device's attribute files into one record. Bus number, port path and both ids are required,
 * while the remaining strings fall back to empty when their file cannot be read.
 */
#include "platform/media/v4l2/SysfsUsbDevice.h"

#include <filesystem>
#include <fstream>

namespace platform::media {
namespace {

std::optional<std::string> readLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

}  // namespace

std::optional<SysfsUsbDevice> sysfsUsbDevice(const std::string& classEntry) {
  std::error_code error;
  // "device" points at the USB interface; the USB device is the nearest ancestor with a bus
  // number and a port path.
  auto dir = std::filesystem::canonical(std::filesystem::path(classEntry) / "device", error);
  if (error) return std::nullopt;
  std::filesystem::path interface;
  // Looks at three folders at most. The step also runs on continue, so interface holds the folder
  // just left: when the USB device is found, that is its child on the path, or empty if "device"
  // resolved to the USB device itself.
  for (int depth = 0; depth < 3 && !dir.empty() && dir != dir.root_path();
       ++depth, interface = dir, dir = dir.parent_path()) {
    const auto bus = readLine(dir / "busnum");
    const auto path = readLine(dir / "devpath");
    const auto vendor = readLine(dir / "idVendor");
    const auto product = readLine(dir / "idProduct");
    if (!bus || !path || !vendor || !product) continue;
    SysfsUsbDevice device;
    try {
      device.busNumber = std::stoi(*bus);
      // The id files hold bare hexadecimal digits, hence base 16: "0a10" becomes 2576.
      device.vendor = static_cast<std::uint16_t>(std::stoul(*vendor, nullptr, 16));
      device.product = static_cast<std::uint16_t>(std::stoul(*product, nullptr, 16));
    } catch (const std::exception&) {
      return std::nullopt;
    }
    device.portPath = *path;
    device.fixed = readLine(dir / "removable").value_or("") == "fixed";
    device.devicePath = dir.string();
    device.productName = readLine(dir / "product").value_or("");
    if (!interface.empty()) device.interfaceName = readLine(interface / "interface").value_or("");
    return device;
  }
  return std::nullopt;
}

std::string usbAudioFunctionName(const SysfsUsbDevice& device) {
  return device.interfaceName.empty() ? device.productName : device.interfaceName;
}

}  // namespace platform::media
