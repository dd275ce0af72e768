/*
 * Answers the control device queries of a sound card from a fixed description. Opening hands out
 * an eventfd and records the generation the card is in; each ioctl checks that record before the
 * request is answered. Unplugging clears the presence flag and replugging starts a new generation.
 * The mutex covers these checks but not the answer itself, which reads only constant data.
 */
#include "EmulatedSoundCard.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>

#include <sound/asound.h>

#include <cerrno>
#include <cstring>

namespace emulated {
namespace {

template <std::size_t N>
void copyText(unsigned char (&to)[N], const char* text) {
  // Clearing the field and copying at most N - 1 characters keeps the last byte 0: a 16-byte field
  // holds 15 characters, and longer text is cut.
  std::memset(to, 0, N);
  std::strncpy(reinterpret_cast<char*>(to), text, N - 1);
}

constexpr int kCaptureDevice = 0;

}  // namespace

std::string EmulatedSoundCard::controlPath() const { return "/dev/snd/controlC" + std::to_string(description_.index); }

std::optional<int> EmulatedSoundCard::open(int flags) {
  std::lock_guard lock(mutex_);
  if (!state_.present) {
    errno = ENOENT;
    return std::nullopt;
  }
  // Of the flags only O_CLOEXEC has an effect. If eventfd fails, its errno is left for the caller.
  const int fd = ::eventfd(0, EFD_NONBLOCK | ((flags & O_CLOEXEC) ? EFD_CLOEXEC : 0));
  if (fd < 0) return std::nullopt;
  openGeneration_[fd] = generation_;
  return fd;
}

void EmulatedSoundCard::close(int fd) {
  std::lock_guard lock(mutex_);
  openGeneration_.erase(fd);
}

int EmulatedSoundCard::ioctl(int fd, unsigned long request, void* argument) {
  {
    std::lock_guard lock(mutex_);
    const auto found = openGeneration_.find(fd);
    if (found == openGeneration_.end()) return EBADF;
    // A descriptor opened in generation 0 still fails after a replug, because the card is then in
    // generation 1.
    if (!state_.present || found->second != generation_) return ENODEV;
  }
  return controlIoctl(request, argument);
}

void EmulatedSoundCard::unplug() {
  std::lock_guard lock(mutex_);
  state_.present = false;
}

void EmulatedSoundCard::replug() {
  std::lock_guard lock(mutex_);
  // Without this, replugging a present card would raise the generation and cut off its working
  // descriptors.
  if (state_.present) return;
  ++generation_;
  state_.present = true;
}

int EmulatedSoundCard::controlIoctl(unsigned long request, void* argument) const {
  if (!argument) return EFAULT;
  const SoundCardDescription& card = description_;
  switch (request) {
    case SNDRV_CTL_IOCTL_PVERSION: *static_cast<int*>(argument) = SNDRV_CTL_VERSION; return 0;
    case SNDRV_CTL_IOCTL_CARD_INFO: {
      auto& info = *static_cast<snd_ctl_card_info*>(argument);
      std::memset(&info, 0, sizeof info);
      info.card = card.index;
      copyText(info.id, card.id);
      copyText(info.driver, card.driver);
      copyText(info.name, card.name);
      copyText(info.longname, card.longName);
      copyText(info.mixername, card.mixerName);
      copyText(info.components, card.components);
      return 0;
    }
    case SNDRV_CTL_IOCTL_PCM_NEXT_DEVICE: {
      int& device = *static_cast<int*>(argument);
      // Steps through the devices as alsa-lib asks: -1 gives 0, and 0 gives -1, the end of the
      // list.
      device = device < kCaptureDevice ? kCaptureDevice : -1;
      return 0;
    }
    case SNDRV_CTL_IOCTL_PCM_INFO: {
      auto& info = *static_cast<snd_pcm_info*>(argument);
      // One capture stream, nothing to play back.
      if (info.device != kCaptureDevice || info.stream != SNDRV_PCM_STREAM_CAPTURE) return ENOENT;
      if (info.subdevice != 0) return ENXIO;
      // The structure is both question and answer, so the values asked for are saved before it is
      // cleared.
      const unsigned int device = info.device, stream = static_cast<unsigned>(info.stream);
      std::memset(&info, 0, sizeof info);
      info.device = device;
      info.stream = static_cast<int>(stream);
      info.card = card.index;
      copyText(info.id, card.pcmName);
      copyText(info.name, card.pcmName);
      copyText(info.subname, "subdevice #0");
      info.dev_class = SNDRV_PCM_CLASS_GENERIC;
      info.subdevices_count = 1;
      info.subdevices_avail = 1;
      return 0;
    }
    default: return ENOTTY;
  }
}

}  // namespace emulated
