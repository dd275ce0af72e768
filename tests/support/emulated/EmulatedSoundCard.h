#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "EmulatedSoundState.h"

// A sound card with one capture PCM device, as its driver shows it to alsa-lib: its control
// device /dev/snd/controlC<index> (card and PCM information). Its capture stream itself is an
// alsa-lib `file` PCM declared in the ALSA configuration the emulation runs with.
namespace emulated {

struct SoundCardDescription {
  int index = 0;
  const char* id = "";  // what "hw:CARD=" takes
  const char* driver = "";
  const char* name = "";
  const char* longName = "";
  const char* mixerName = "";
  const char* components = "";
  const char* pcmName = "";  // its capture device's
};

class EmulatedSoundCard {
 public:
  explicit EmulatedSoundCard(SoundCardDescription description) : description_(description) {}

  const SoundCardDescription& description() const { return description_; }
  std::string controlPath() const;
  bool isPresent() const { return state_.present; }
  SoundCardState& state() { return state_; }

  // A descriptor for its control device (an eventfd the caller owns), or nullopt with errno set.
  std::optional<int> open(int flags);
  void close(int fd);
  // 0 or an error number, as the driver's ioctl gives.
  int ioctl(int fd, unsigned long request, void* argument);

  // The card goes with its USB device and comes back with it; descriptors opened before stay gone.
  void unplug();
  void replug();

 private:
  int controlIoctl(unsigned long request, void* argument) const;

  const SoundCardDescription description_;
  SoundCardState state_;
  std::mutex mutex_;
  int generation_ = 0;                // guarded by mutex_
  std::map<int, int> openGeneration_;  // by descriptor; guarded by mutex_
};

}  // namespace emulated
