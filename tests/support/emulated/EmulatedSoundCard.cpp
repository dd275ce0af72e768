#include "EmulatedSoundCard.h"

#include <sys/ioctl.h>
#include <time.h>

#include <sound/asound.h>

#include <cerrno>
#include <cstring>

namespace emulated {
namespace {

template <std::size_t N>
void copyText(unsigned char (&to)[N], const char* text) {
  std::memset(to, 0, N);
  std::strncpy(reinterpret_cast<char*>(to), text, N - 1);
}

constexpr int kCaptureDevice = 0;

}  // namespace

int soundControlIoctl(unsigned long request, void* argument) {
  if (!argument) return EFAULT;
  switch (request) {
    case SNDRV_CTL_IOCTL_PVERSION: *static_cast<int*>(argument) = SNDRV_CTL_VERSION; return 0;
    case SNDRV_CTL_IOCTL_CARD_INFO: {
      auto& info = *static_cast<snd_ctl_card_info*>(argument);
      std::memset(&info, 0, sizeof info);
      info.card = kSoundCard;
      copyText(info.id, "Glintframe");
      copyText(info.driver, "USB-Audio");
      copyText(info.name, "Tarvel Glintframe 830");
      copyText(info.longname, "Tarvel Tarvel Glintframe 830 at usb-0000:00:14.0-1, high speed");
      copyText(info.mixername, "USB Mixer");
      copyText(info.components, "USB2e5a:0b3d");
      return 0;
    }
    case SNDRV_CTL_IOCTL_PCM_NEXT_DEVICE: {
      int& device = *static_cast<int*>(argument);
      device = device < kCaptureDevice ? kCaptureDevice : -1;
      return 0;
    }
    case SNDRV_CTL_IOCTL_PCM_INFO: {
      auto& info = *static_cast<snd_pcm_info*>(argument);
      // The camera's microphone: one capture stream, nothing to play back.
      if (info.device != kCaptureDevice || info.stream != SNDRV_PCM_STREAM_CAPTURE) return ENOENT;
      if (info.subdevice != 0) return ENXIO;
      const unsigned int device = info.device, stream = static_cast<unsigned>(info.stream);
      std::memset(&info, 0, sizeof info);
      info.device = device;
      info.stream = static_cast<int>(stream);
      info.card = kSoundCard;
      copyText(info.id, "USB Audio");
      copyText(info.name, "USB Audio");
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
