#pragma once
#include <string>
#include <vector>

namespace platform::media::alsa {

// One sound card as alsa-lib lists it, with the numbers of its capture PCM devices.
struct AlsaCard {
  int index = 0;
  std::string id;      // "PCH", "Glintframe": what "hw:CARD=" takes
  std::string driver;  // "HDA-Intel", "USB-Audio"
  std::string name;    // the card's short name
  std::vector<int> captureDevices;
};

// The machine's sound cards in card order, through alsa-lib's control interface.
std::vector<AlsaCard> alsaCards();

// A capture PCM as a microphone: named as the machine names a USB audio function (see
// usbAudioFunctionName), by the card's name when it is not on USB or its device gives no name.
struct CaptureEndpoint {
  std::string uniqueID;       // "alsa:hw:CARD=%s,DEV=%d"
  std::string pcmName;        // "plughw:CARD=%s,DEV=%d": the plug layer converts to our format
  std::string name;           // a card with several capture devices adds " (n)", from 1
  std::string modelID;
  std::string usbDevicePath;  // the sysfs folder of its USB device; empty when not on USB
};

// The capture PCMs of the cards in card and device order, each card's USB device found through
// its entry in sysClassSound ("/sys/class/sound").
std::vector<CaptureEndpoint> captureEndpoints(const std::vector<AlsaCard>& cards, const std::string& sysClassSound);

}  // namespace platform::media::alsa
