#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EmulatedCamera.h"
#include "EmulatedSoundCard.h"
#include "EmulatedSysfs.h"

// The machine the emulated devices make: a plain USB webcam plugged in first and the machine's
// own sound card, each listed first as the kernel lists them; and the USB document camera whose
// audio function is the second sound card. Calls on their device nodes come here and go to the
// device that owns the node.
namespace emulated {

class EmulatedMachine {
 public:
  static EmulatedMachine& instance();

  std::optional<std::string> redirect(const char* path) const { return sysfs_.redirect(path); }
  // The device nodes present now: cameras' video nodes and sound cards' control devices.
  std::vector<std::string> nodePaths();

  // Each returns what the C library call returns, with errno set on failure.
  int open(const char* path, int flags);
  int close(int fd);
  int ioctl(int fd, unsigned long request, void* argument);
  void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
  // Whether the address was a mapping of a camera buffer (and is one no more).
  bool unmapped(void* address);
  short pollEvents(int fd, short requested);

  EmulatedCamera& documentCamera() { return *documentCamera_; }
  EmulatedSoundCard& cameraSoundCard() { return *cameraCard_; }
  // The card with this ID, or null.
  EmulatedSoundCard* soundCard(const char* id);

  // The document camera's USB device: its camera and its sound card together.
  void unplugDocumentCamera();
  void replugDocumentCamera();

 private:
  EmulatedMachine();

  struct Owner {
    EmulatedCamera* camera = nullptr;
    EmulatedSoundCard* card = nullptr;
  };
  Owner ownerOf(int fd);

  EmulatedSysfs sysfs_;
  std::unique_ptr<EmulatedCamera> webcam_, documentCamera_;
  std::unique_ptr<EmulatedSoundCard> builtInCard_, cameraCard_;

  std::mutex mutex_;
  std::map<int, Owner> owners_;  // by open descriptor; guarded by mutex_
  std::map<void*, std::pair<EmulatedCamera*, std::uint64_t>> mappings_;  // guarded by mutex_
};

}  // namespace emulated
