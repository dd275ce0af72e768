#pragma once

// The sound card of the emulated camera's audio function, as snd-usb-audio makes it: card 0,
// one capture PCM device. Only its control device is emulated, enough for alsa-lib to list the
// card and its capture device; the capture stream itself is an alsa-lib `file` PCM declared in
// the ALSA configuration the emulation runs with.
namespace emulated {

inline constexpr int kSoundCard = 0;
inline constexpr const char* kSoundControlPath = "/dev/snd/controlC0";

// A request on the card's control device: 0 or an error number, as the driver's ioctl gives.
int soundControlIoctl(unsigned long request, void* argument);

}  // namespace emulated
