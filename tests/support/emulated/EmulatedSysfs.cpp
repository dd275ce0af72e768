/*
 * Builds a small copy of the sysfs class and bus folders from real files and links, and maps paths
 * under the machine's folders into it. The constructor makes a temporary root with empty class,
 * bus and driver folders, and the other methods work below root_. A device's attributes sit in its
 * folder under a controller, while the class and bus folders hold symbolic links into that folder,
 * so following a link leads to the device. redirect puts root_ in front of a path, which is why
 * the tree repeats the full /sys layout.
 */
#include "EmulatedSysfs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace emulated {
namespace {

namespace fs = std::filesystem;

// The folders the tree stands in for.
constexpr const char* kRedirected[] = {"/sys/class/video4linux", "/sys/class/sound", "/sys/bus/usb/devices"};
// Written without a leading slash: path's operator/ drops its left side when the right side is
// absolute, so "/sys/..." here would name the machine's own sysfs instead of the tree.
constexpr const char* kUsbController = "sys/devices/pci0000:00/0000:00:14.0/usb1";
constexpr const char* kAudioController = "sys/devices/pci0000:00/0000:00:1f.3";

void write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Removes an earlier link first, because creating a link fails where an entry exists; plugging the
// same camera again thus renews its links.
void link(const fs::path& target, const fs::path& at) {
  std::error_code error;
  fs::remove(at, error);
  fs::create_directory_symlink(target, at, error);
}

// Removes a link itself, never the folder it points to; a missing entry is no error.
void removeEntry(const fs::path& at) {
  std::error_code error;
  fs::remove(at, error);
}

// Removes the tree when the process ends.
struct RemovedAtExit {
  std::string root;
  ~RemovedAtExit() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

}  // namespace

EmulatedSysfs::EmulatedSysfs() {
  // mkdtemp needs the six X at the end and writes the chosen name over them in place.
  std::string pattern = (fs::temp_directory_path() / "visualizer-emulated-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  root_ = pattern;
  // The static is complete before this constructor ends, so even for a static EmulatedSysfs it is
  // destroyed later than the object.
  static RemovedAtExit removal{root_};
  const fs::path root(root_);
  // folder + 1 skips the leading slash: "/sys/class/sound" becomes "sys/class/sound" below the
  // root.
  for (const char* folder : kRedirected) fs::create_directories(root / (folder + 1));
  fs::create_directories(root / "sys/bus/usb/drivers/uvcvideo");
  fs::create_directories(root / "sys/bus/usb/drivers/snd-usb-audio");
  fs::create_directories(root / kUsbController);
  write(root / kUsbController / "busnum", "1\n");
  write(root / kUsbController / "devpath", "0\n");
}

void EmulatedSysfs::plug(const SysfsUsbCamera& camera) {
  const fs::path root(root_);
  const fs::path device = root / kUsbController / camera.name;
  fs::create_directories(device);
  write(device / "busnum", "1\n");
  write(device / "devpath", camera.devpath + "\n");
  write(device / "idVendor", camera.idVendor + "\n");
  write(device / "idProduct", camera.idProduct + "\n");
  write(device / "manufacturer", camera.manufacturer + "\n");
  write(device / "product", camera.product + "\n");
  write(device / "removable", camera.fixed ? "fixed\n" : "removable\n");
  write(device / "bConfigurationValue", "1\n");
  // Built from iterators, so zero bytes in the descriptors are kept.
  write(device / "descriptors", std::string(camera.descriptors.begin(), camera.descriptors.end()));
  link(device, root / "sys/bus/usb/devices" / camera.name);

  // Device, configuration and interface: "1-1:1.0" is interface 0 of configuration 1, in step with
  // bConfigurationValue above.
  const std::string videoName = camera.name + ":1.0";
  const fs::path video = device / videoName;
  fs::create_directories(video / "video4linux");
  write(video / "interface", camera.videoInterfaceName + "\n");
  link(root / "sys/bus/usb/drivers/uvcvideo", video / "driver");
  link(video, root / "sys/bus/usb/devices" / videoName);
  for (const int node : {camera.captureNode, camera.metadataNode}) {
    const std::string name = "video" + std::to_string(node);
    fs::create_directories(video / "video4linux" / name);
    write(video / "video4linux" / name / "name", camera.product + "\n");
    link(video, video / "video4linux" / name / "device");
    link(video / "video4linux" / name, root / "sys/class/video4linux" / name);
  }
  if (camera.soundCard < 0) return;

  // The audio control interface carries the sound card, as snd-usb-audio makes it.
  const std::string audioName = camera.name + ":1.2";
  const fs::path audio = device / audioName;
  const std::string cardName = "card" + std::to_string(camera.soundCard);
  fs::create_directories(audio / "sound" / cardName);
  link(root / "sys/bus/usb/drivers/snd-usb-audio", audio / "driver");
  link(audio, audio / "sound" / cardName / "device");
  link(audio, root / "sys/bus/usb/devices" / audioName);
  link(audio / "sound" / cardName, root / "sys/class/sound" / cardName);
}

void EmulatedSysfs::unplug(const SysfsUsbCamera& camera) {
  const fs::path root(root_);
  for (const int node : {camera.captureNode, camera.metadataNode})
    removeEntry(root / "sys/class/video4linux" / ("video" + std::to_string(node)));
  if (camera.soundCard >= 0) removeEntry(root / "sys/class/sound" / ("card" + std::to_string(camera.soundCard)));
  // A camera without a sound card has no ":1.2" link; removing it then does nothing.
  for (const std::string& name : {camera.name, camera.name + ":1.0", camera.name + ":1.2"})
    removeEntry(root / "sys/bus/usb/devices" / name);
  std::error_code error;
  fs::remove_all(root / kUsbController / camera.name, error);
}

void EmulatedSysfs::addBuiltInSoundCard(int card) {
  const fs::path root(root_);
  const fs::path controller = root / kAudioController;
  const std::string cardName = "card" + std::to_string(card);
  fs::create_directories(controller / "sound" / cardName);
  write(controller / "vendor", "0x8086\n");
  write(controller / "class", "0x040380\n");
  link(controller, controller / "sound" / cardName / "device");
  link(controller / "sound" / cardName, root / "sys/class/sound" / cardName);
}

std::optional<std::string> EmulatedSysfs::redirect(const char* path) const {
  if (path && (std::strncmp(path, "/dev/video", 10) == 0 || std::strncmp(path, "/dev/snd/", 9) == 0))
    return root_ + "/absent" + path;
  if (!path || std::strncmp(path, "/sys/", 5) != 0) return std::nullopt;
  for (const char* folder : kRedirected) {
    const std::size_t length = std::strlen(folder);
    // The character after the folder must end the path or the name, so "/sys/class/soundwire" is
    // not taken for "/sys/class/sound".
    if (std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/'))
      return root_ + path;
  }
  return std::nullopt;
}

}  // namespace emulated
