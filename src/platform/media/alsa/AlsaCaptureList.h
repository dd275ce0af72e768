#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform::media::alsa {

// One sound card as /proc/asound/cards lists it.
struct AsoundCard {
  int index = 0;
  std::string id;      // "PCH", "Glintframe": what "hw:CARD=" takes
  std::string driver;  // "HDA-Intel", "USB-Audio"
  std::string name;    // the card's short name
};
std::vector<AsoundCard> parseAsoundCards(std::string_view text);

// One PCM device of /proc/asound/pcm.
struct AsoundPcm {
  int card = 0;
  int device = 0;
  bool capture = false;
};
std::vector<AsoundPcm> parseAsoundPcms(std::string_view text);

// A capture PCM as a microphone: named as the machine names a USB audio function (see
// usbAudioFunctionName), by the card's name when it is not on USB or its device gives no name.
struct CaptureEndpoint {
  std::string uniqueID;       // "alsa:hw:CARD=%s,DEV=%d"
  std::string pcmName;        // "plughw:CARD=%s,DEV=%d": the plug layer converts to our format
  std::string name;           // a card with several capture devices adds " (n)", from 1
  std::string modelID;
  std::string usbDevicePath;  // the sysfs folder of its USB device; empty when not on USB
};

// The capture PCMs in card and device order, from the files of procAsound ("/proc/asound") and
// the card entries of sysClassSound ("/sys/class/sound").
std::vector<CaptureEndpoint> captureEndpoints(const std::string& procAsound, const std::string& sysClassSound);

}  // namespace platform::media::alsa
