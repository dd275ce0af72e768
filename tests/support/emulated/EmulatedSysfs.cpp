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
constexpr const char* kController = "sys/devices/pci0000:00/0000:00:14.0/usb1";
constexpr const char* kDevice = "1-1";

void write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

void link(const fs::path& target, const fs::path& at) {
  std::error_code error;
  fs::remove(at, error);
  fs::create_directory_symlink(target, at, error);
}

}  // namespace

// Removes the tree when the process ends.
struct RemovedAtExit {
  std::string root;
  ~RemovedAtExit() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

EmulatedSysfs::EmulatedSysfs() {
  std::string pattern = (fs::temp_directory_path() / "visualizer-emulated-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  root_ = pattern;
  static RemovedAtExit removal{root_};
  const fs::path root(root_);
  for (const char* folder : kRedirected) fs::create_directories(root / (folder + 1));
  fs::create_directories(root / "sys/bus/usb/drivers/uvcvideo");
  fs::create_directories(root / "sys/bus/usb/drivers/snd-usb-audio");
  fs::create_directories(root / kController);
  write(root / kController / "busnum", "1\n");
  write(root / kController / "devpath", "0\n");
}

void EmulatedSysfs::plug(int captureNode, int metadataNode, int card, const std::vector<std::uint8_t>& descriptors) {
  const fs::path root(root_);
  const fs::path device = root / kController / kDevice;
  fs::create_directories(device);
  write(device / "busnum", "1\n");
  write(device / "devpath", "1\n");
  write(device / "idVendor", "2e5a\n");
  write(device / "idProduct", "0b3d\n");
  write(device / "manufacturer", "Tarvel\n");
  write(device / "product", "Tarvel Glintframe 830\n");
  write(device / "removable", "removable\n");
  write(device / "bConfigurationValue", "1\n");
  write(device / "descriptors", std::string(descriptors.begin(), descriptors.end()));
  link(device, root / "sys/bus/usb/devices" / kDevice);

  const fs::path video = device / "1-1:1.0";
  fs::create_directories(video / "video4linux");
  write(video / "interface", "Glintframe 830 Video\n");
  link(root / "sys/bus/usb/drivers/uvcvideo", video / "driver");
  link(video, root / "sys/bus/usb/devices/1-1:1.0");
  for (const int node : {captureNode, metadataNode}) {
    const std::string name = "video" + std::to_string(node);
    fs::create_directories(video / "video4linux" / name);
    write(video / "video4linux" / name / "name", "Tarvel Glintframe 830\n");
    link(video, video / "video4linux" / name / "device");
    link(video / "video4linux" / name, root / "sys/class/video4linux" / name);
  }

  // The audio control interface carries the sound card, as snd-usb-audio makes it.
  const fs::path audio = device / "1-1:1.2";
  const std::string cardName = "card" + std::to_string(card);
  fs::create_directories(audio / "sound" / cardName);
  link(root / "sys/bus/usb/drivers/snd-usb-audio", audio / "driver");
  link(audio, audio / "sound" / cardName / "device");
  link(audio, root / "sys/bus/usb/devices/1-1:1.2");
  link(audio / "sound" / cardName, root / "sys/class/sound" / cardName);
}

void EmulatedSysfs::unplug() {
  const fs::path root(root_);
  std::error_code error;
  for (const char* folder : kRedirected)
    for (const auto& entry : fs::directory_iterator(root / (folder + 1), error)) fs::remove(entry.path(), error);
  fs::remove_all(root / kController / kDevice, error);
}

std::optional<std::string> EmulatedSysfs::redirect(const char* path) const {
  if (path && (std::strncmp(path, "/dev/video", 10) == 0 || std::strncmp(path, "/dev/snd/", 9) == 0))
    return root_ + "/absent" + path;
  if (!path || std::strncmp(path, "/sys/", 5) != 0) return std::nullopt;
  for (const char* folder : kRedirected) {
    const std::size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/'))
      return root_ + path;
  }
  return std::nullopt;
}

}  // namespace emulated
