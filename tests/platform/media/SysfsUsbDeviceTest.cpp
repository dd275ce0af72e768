/*
 * Builds small imitation sysfs trees on disk and checks what sysfsUsbDevice reads from them.
 * fakeUsbNode lays out a device folder with attribute files, an interface folder below it and a
 * video node linked to that interface; the tests hand over the node's path and compare the result.
 * The trees go under the home folder, and creating a link that already exists throws, so each test
 * needs a home folder free of another test's links.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "platform/media/v4l2/SysfsUsbDevice.h"

using namespace platform::media;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }

// A class entry whose device link leads to interface 1.0 of a USB device at the port path.
std::string fakeUsbNode(const fs::path& root, const std::string& portPath, const char* removable) {
  const fs::path device = root / "devices" / "usb3" / ("3-" + portPath);
  fs::create_directories(device / ("3-" + portPath + ":1.0"));
  write(device / "busnum", "3");
  write(device / "devpath", portPath);
  write(device / "idVendor", "2e5a");
  write(device / "idProduct", "0b3d");
  // Null leaves the attribute file out altogether.
  if (removable) write(device / "removable", removable);
  const fs::path entry = root / "class" / "video4linux" / "video0";
  fs::create_directories(entry);
  // The link ends at the interface folder, which holds none of the attribute files; the reader has
  // to climb to its parent to find them.
  fs::create_directory_symlink(device / ("3-" + portPath + ":1.0"), entry / "device");
  return entry.string();
}

}  // namespace

TEST(SysfsUsbDevice, ReadsBusPortPathAndIdsOfTheDeviceAboveTheInterface) {
  const fs::path root = QDir::homePath().toStdString();
  const auto device = sysfsUsbDevice(fakeUsbNode(root, "2.4", "removable"));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->busNumber, 3);
  EXPECT_EQ(device->portPath, "2.4");
  EXPECT_EQ(device->vendor, 0x2E5A);
  EXPECT_EQ(device->product, 0x0B3D);
  EXPECT_FALSE(device->fixed);
}

TEST(SysfsUsbDevice, AHardWiredPortMarksABuiltInDevice) {
  const fs::path root = QDir::homePath().toStdString();
  const auto device = sysfsUsbDevice(fakeUsbNode(root, "5", "fixed"));
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->fixed);
}

TEST(SysfsUsbDevice, ANodeNotOnUsbHasNone) {
  const fs::path root = QDir::homePath().toStdString();
  const fs::path platformDevice = root / "devices" / "platform" / "camera0";
  fs::create_directories(platformDevice);
  const fs::path entry = root / "class" / "video4linux" / "video1";
  fs::create_directories(entry);
  fs::create_directory_symlink(platformDevice, entry / "device");
  EXPECT_FALSE(sysfsUsbDevice(entry.string()));
  EXPECT_FALSE(sysfsUsbDevice((root / "missing").string()));
}
