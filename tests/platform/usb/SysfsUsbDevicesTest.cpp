/*
 * Builds a folder that looks like the kernel's list of USB devices and has the Linux code read it.
 * Each device is a subfolder with its bus number, port path and raw descriptors; the tests check
 * which subfolders count as devices, their order, and that one can be opened.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "DescriptorBytes.h"
#include "platform/usb/linux/SysfsUsbDevices.h"

namespace fs = std::filesystem;
using namespace platform::usb;

namespace {

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The descriptors are written last, because that stream does not create folders and relies on
// write having made the device's one.
void writeDevice(const fs::path& root, const std::string& name, const std::string& bus, const std::string& devpath,
                 const std::vector<std::uint8_t>& descriptors) {
  write(root / name / "busnum", bus + "\n");
  write(root / name / "devpath", devpath + "\n");
  std::ofstream(root / name / "descriptors", std::ios::binary)
      .write(reinterpret_cast<const char*>(descriptors.data()), static_cast<std::streamsize>(descriptors.size()));
}

}  // namespace

TEST(SysfsUsbDevices, ListsDevicesWithLocationsAndTrees) {
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  const auto webcam = readHexDump("usb/webcam-descriptors.hex");
  // Bus 3 is written before bus 1 but expected after it, so the result must not follow the order
  // of creation.
  writeDevice(root, "3-2.4", "3", "2.4", webcam);
  writeDevice(root, "1-1", "1", "1", webcam);
  writeDevice(root, "usb1", "1", "0", {});   // root hub
  write(root / "1-1:1.0" / "bInterfaceClass", "0e\n");  // an interface, not a device

  const UsbDeviceList devices = linux_usb::sysfsUsbDevices(root.string());
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]->locationId(), 0x01100000u);
  // Bus 3 with ports 2 and 4 packs to 03, 2, 4 and zeros.
  EXPECT_EQ(devices[1]->locationId(), 0x03240000u);

  const ProbeNode tree = devices[1]->descriptorTree();
  ASSERT_EQ(tree.children.size(), 2u);
  EXPECT_EQ(tree.children[1].nodeName, "Configuration Descriptor");

  auto access = devices[1]->open();
  ASSERT_EQ(access.failedStep, AccessStep::None);
  EXPECT_EQ(access.value->locationId(), 0x03240000u);
}

TEST(SysfsUsbDevices, MissingFolderGivesNoDevices) {
  EXPECT_TRUE(linux_usb::sysfsUsbDevices("/nonexistent/usb/devices").empty());
}
