#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The part of sysfs that leads from the emulated camera's device nodes and sound card to its
// USB device, built as a tree of real files in a private folder. The machine's own entries under
// the same class and bus folders are hidden behind it: the emulated devices stand in for them.
namespace emulated {

class EmulatedSysfs {
 public:
  // Builds the tree in a fresh temporary folder, removed when the process ends; the USB device
  // is not yet plugged in.
  EmulatedSysfs();

  // The camera's USB device with its video interface (capture node and metadata node) and its
  // audio interface (sound card `card`); `descriptors` is what the device's "descriptors" file holds.
  void plug(int captureNode, int metadataNode, int card, const std::vector<std::uint8_t>& descriptors);
  void unplug();

  // The fixture path for a path under one of the folders the tree stands in for, or for a device
  // node (where nothing is: the nodes are answered by the emulation, never the machine's own);
  // nullopt for every other path.
  std::optional<std::string> redirect(const char* path) const;

 private:
  std::string root_;
};

}  // namespace emulated
