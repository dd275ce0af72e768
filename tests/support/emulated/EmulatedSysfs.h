#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The part of sysfs that leads from the emulated devices' nodes and sound cards to their USB
// devices, built as a tree of real files in a private folder. The machine's own entries under
// the same class and bus folders are hidden behind it: the emulated devices stand in for them.
namespace emulated {

// A USB camera as sysfs shows it: the device's attributes, its video interface with its capture
// and metadata nodes, and, for a camera with a microphone, its audio interface with a sound card.
struct SysfsUsbCamera {
  std::string name;       // "1-1": bus 1, port 1
  std::string devpath;    // "1"
  std::string idVendor;   // "2e5a"
  std::string idProduct;  // "0b3d"
  std::string manufacturer;
  std::string product;
  bool fixed = false;     // built into the machine ("removable" reads "fixed")
  std::string videoInterfaceName;
  std::vector<std::uint8_t> descriptors;  // what the device's "descriptors" file holds
  int captureNode = 0, metadataNode = 1;
  int soundCard = -1;     // the card of its audio interface; -1: none
};

class EmulatedSysfs {
 public:
  // Builds the tree in a fresh temporary folder, removed when the process ends, with nothing
  // plugged in.
  EmulatedSysfs();

  void plug(const SysfsUsbCamera& camera);
  void unplug(const SysfsUsbCamera& camera);
  // A sound card on the machine's own audio controller, not on USB.
  void addBuiltInSoundCard(int card);

  // The fixture path for a path under one of the folders the tree stands in for, or for a device
  // node (where nothing is: the nodes are answered by the emulation, never the machine's own);
  // nullopt for every other path.
  std::optional<std::string> redirect(const char* path) const;

 private:
  std::string root_;
};

}  // namespace emulated
