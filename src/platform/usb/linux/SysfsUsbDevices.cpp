/*
 * Scans a sysfs device directory and turns matching entries into USB device objects, reading files
 * only. sysfsUsbDevices fills one SysfsDevice record per entry and moves it into a LinuxUsbDevice;
 * that object builds its descriptor tree from the record and copies it into the interface object
 * that open() returns. The USB device itself is first touched when videoControlInterface() passes
 * the record to openVideoControlInterface. The records are snapshots, so a later change in sysfs
 * shows only after a new scan.
 */
#include "platform/usb/linux/SysfsUsbDevices.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/usb/DescriptorTree.h"
#include "platform/usb/LocationId.h"
#include "platform/usb/linux/LinuxControlInterfaces.h"

namespace platform::usb::linux_usb {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDeviceDescriptorLength = 18;

// Gives the first line without its newline, which parseNumber needs because it accepts digits
// only. A file that cannot be opened gives an empty string, and the parsers turn that into
// nullopt.
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole text must be one number that fits an int: "12" gives 12, while "", "12a" and an
// overflowing value give nullopt.
std::optional<int> parseNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first configuration of a sysfs "descriptors" file, which holds the device descriptor and
// then each configuration with everything its wTotalLength covers.
std::vector<std::uint8_t> firstConfiguration(const std::vector<std::uint8_t>& all) {
  // The four extra bytes cover the reads at start + 2 and start + 3 below.
  if (all.size() < kDeviceDescriptorLength + 4) return {};
  const std::size_t start = kDeviceDescriptorLength;
  // wTotalLength is little-endian: bytes 0x22 0x01 give 0x0122 = 290, so the slice runs from
  // offset 18 to 308, or to the end of a shorter file.
  const std::size_t total = all[start + 2] | (all[start + 3] << 8);
  const std::size_t end = std::min(all.size(), start + total);
  return {all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

class LinuxDeviceInterface : public UsbDeviceInterface {
 public:
  explicit LinuxDeviceInterface(SysfsDevice device) : device_(std::move(device)) {}
  std::uint32_t locationId() const override { return device_.locationId; }
  Access<UsbInterface> videoControlInterface() override { return openVideoControlInterface(device_); }

 private:
  SysfsDevice device_;
};

class LinuxUsbDevice : public UsbDevice {
 public:
  explicit LinuxUsbDevice(SysfsDevice device) : device_(std::move(device)) {}
  std::uint32_t locationId() const override { return device_.locationId; }
  ProbeNode descriptorTree() const override {
    // span::first must not be asked for more bytes than there are, and an unreadable descriptors
    // file leaves none.
    const std::size_t deviceLength = std::min(device_.descriptors.size(), kDeviceDescriptorLength);
    return describeDevice(std::span(device_.descriptors).first(deviceLength), device_.configuration);
  }
  // Listing needs no access to the device, so this always succeeds; access rights matter only
  // when the video-control interface is opened.
  Access<UsbDeviceInterface> open() override {
    return {std::make_unique<LinuxDeviceInterface>(device_), AccessStep::None, 0};
  }

 private:
  SysfsDevice device_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> parsePortPath(std::string_view devpath) {
  static const std::regex kPattern("[0-9]+(\\.[0-9]+)*");
  // After this match the loop meets only digit groups parted by single dots. The pattern still
  // lets "0" through; the range check below refuses it.
  if (!std::regex_match(devpath.begin(), devpath.end(), kPattern)) return std::nullopt;
  std::vector<std::uint8_t> ports;
  std::size_t at = 0;
  while (at <= devpath.size()) {
    // For "1.4.2" the dots are found at 1 and 3; the last search gives npos, cut to the size 5, so
    // `at` becomes 6 and the loop ends.
    const std::size_t dot = std::min(devpath.find('.', at), devpath.size());
    const auto port = parseNumber(devpath.substr(at, dot - at));
    if (!port || *port < 1 || *port > 255) return std::nullopt;
    ports.push_back(static_cast<std::uint8_t>(*port));
    at = dot + 1;
  }
  return ports;
}

UsbDeviceList sysfsUsbDevices(const std::string& root) {
  static const std::regex kDeviceName("[0-9]+-[0-9]+(\\.[0-9]+)*");
  std::vector<fs::path> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error)) {
    // Matches "1-1.4", but neither a root hub's "usb1" nor an interface's "1-1:1.0".
    if (std::regex_match(entry.path().filename().string(), kDeviceName)) entries.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting makes the list repeatable. The order is textual:
  // "1-10" comes before "1-2".
  std::sort(entries.begin(), entries.end());

  UsbDeviceList devices;
  for (const fs::path& path : entries) {
    const auto bus = parseNumber(readText(path / "busnum"));
    const auto ports = parsePortPath(readText(path / "devpath"));
    // An entry whose files vanish during the scan reads as empty text and is skipped here.
    if (!bus || *bus < 0 || *bus > 255 || !ports) continue;
    SysfsDevice device;
    device.sysfsPath = path.string();
    device.bus = static_cast<std::uint8_t>(*bus);
    device.ports = *ports;
    device.locationId = locationIdFromPortPath(device.bus, device.ports);
    device.descriptors = readBytes(path / "descriptors");
    device.configuration = firstConfiguration(device.descriptors);
    device.configurationValue = parseNumber(readText(path / "bConfigurationValue")).value_or(1);
    devices.push_back(std::make_shared<LinuxUsbDevice>(std::move(device)));
  }
  return devices;
}

}  // namespace platform::usb::linux_usb
