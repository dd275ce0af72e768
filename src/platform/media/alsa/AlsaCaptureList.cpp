/*
 * Lists sound cards and turns their capture devices into microphone endpoints in two separate
 * steps. The first asks alsa-lib and copies what it learns into plain records; the second works
 * from those records and looks up each card's USB device in sysfs. Cards that cannot be opened or
 * queried are left out, and the rest are still listed.
 */
#include "platform/media/alsa/AlsaCaptureList.h"

#include <alsa/asoundlib.h>

#include "platform/foundation/StringFormat.h"
#include "platform/media/UsbCameraIdentity.h"
#include "platform/media/v4l2/SysfsUsbDevice.h"

namespace platform::media::alsa {
namespace {

std::vector<int> captureDevicesOf(snd_ctl_t* control) {
  std::vector<int> devices;
  snd_pcm_info_t* info = nullptr;
  snd_pcm_info_alloca(&info);
  // The search starts from -1 and alsa-lib sets the number to -1 again after the last device, so
  // an error and the end of the list both leave the loop.
  for (int device = -1; snd_ctl_pcm_next_device(control, &device) >= 0 && device >= 0;) {
    snd_pcm_info_set_device(info, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(info, 0);
    snd_pcm_info_set_stream(info, SND_PCM_STREAM_CAPTURE);
    // A device without a capture stream answers ENOENT.
    if (snd_ctl_pcm_info(control, info) >= 0) devices.push_back(device);
  }
  return devices;
}

}  // namespace

std::vector<AlsaCard> alsaCards() {
  std::vector<AlsaCard> cards;
  for (int index = -1; snd_card_next(&index) >= 0 && index >= 0;) {
    snd_ctl_t* control = nullptr;
    // Nothing was opened on failure, so there is no handle to close before going on to the next
    // card.
    if (snd_ctl_open(&control, platform::format("hw:%d", index).c_str(), 0) < 0) continue;
    snd_ctl_card_info_t* info = nullptr;
    snd_ctl_card_info_alloca(&info);
    // The device query needs the handle open, and the texts are copied into the record's strings
    // here because the getters point into info.
    if (snd_ctl_card_info(control, info) >= 0)
      cards.push_back({index, snd_ctl_card_info_get_id(info), snd_ctl_card_info_get_driver(info),
                       snd_ctl_card_info_get_name(info), captureDevicesOf(control)});
    snd_ctl_close(control);
  }
  return cards;
}

std::vector<CaptureEndpoint> captureEndpoints(const std::vector<AlsaCard>& cards, const std::string& sysClassSound) {
  std::vector<CaptureEndpoint> endpoints;
  for (const auto& card : cards) {
    const auto usb = sysfsUsbDevice(platform::format("%s/card%d", sysClassSound.c_str(), card.index));
    const std::string usbName = usb ? usbAudioFunctionName(*usb) : std::string();
    // A card off USB, or one whose device gives no name, falls back to the card's own name.
    const std::string name = usbName.empty() ? card.name : usbName;
    // Gathered per card first, because whether names get a suffix depends on the final count. The
    // suffix is the place in this list: devices 0 and 3 become " (1)" and " (2)".
    std::vector<CaptureEndpoint> cardEndpoints;
    for (const int device : card.captureDevices) {
      CaptureEndpoint endpoint;
      endpoint.uniqueID = platform::format("alsa:hw:CARD=%s,DEV=%d", card.id.c_str(), device);
      endpoint.pcmName = platform::format("plughw:CARD=%s,DEV=%d", card.id.c_str(), device);
      endpoint.name = name;
      endpoint.modelID = usb ? usbMicrophoneModelID(name, usb->vendor, usb->product) : card.driver;
      endpoint.usbDevicePath = usb ? usb->devicePath : std::string();
      cardEndpoints.push_back(std::move(endpoint));
    }
    // A card with several capture devices names each by its device number as well.
    if (cardEndpoints.size() > 1)
      for (std::size_t i = 0; i < cardEndpoints.size(); ++i)
        cardEndpoints[i].name += platform::format(" (%zu)", i + 1);
    endpoints.insert(endpoints.end(), cardEndpoints.begin(), cardEndpoints.end());
  }
  return endpoints;
}

}  // namespace platform::media::alsa
