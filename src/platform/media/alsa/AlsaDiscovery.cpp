#include "platform/media/alsa/AlsaDiscovery.h"

#include <alsa/asoundlib.h>

#include <map>
#include <mutex>

#include "platform/foundation/StringFormat.h"
#include "platform/media/UsbCameraIdentity.h"
#include "platform/media/alsa/AlsaMicrophone.h"
#include "platform/media/v4l2/SysfsUsbDevice.h"

namespace platform::media::alsa {
namespace {

std::mutex g_knownMutex;
std::map<std::string, std::weak_ptr<AlsaMicrophone>> g_known;  // by unique ID; guarded

struct CaptureEndpoint {
  std::string uniqueID;
  std::string pcmName;
  std::string name;
  std::string modelID;
};

std::vector<CaptureEndpoint> captureEndpoints() {
  std::vector<CaptureEndpoint> endpoints;
  snd_ctl_card_info_t* info = nullptr;
  snd_ctl_card_info_alloca(&info);
  snd_pcm_info_t* pcmInfo = nullptr;
  snd_pcm_info_alloca(&pcmInfo);
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
    snd_ctl_t* control = nullptr;
    if (snd_ctl_open(&control, platform::format("hw:%d", card).c_str(), 0) < 0) continue;
    if (snd_ctl_card_info(control, info) < 0) {
      snd_ctl_close(control);
      continue;
    }
    const std::string cardId = snd_ctl_card_info_get_id(info);
    const std::string cardName = snd_ctl_card_info_get_name(info);
    const auto usb = sysfsUsbDevice(platform::format("/sys/class/sound/card%d", card));
    std::vector<CaptureEndpoint> cardEndpoints;
    for (int device = -1; snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0;) {
      snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(device));
      snd_pcm_info_set_subdevice(pcmInfo, 0);
      snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_CAPTURE);
      if (snd_ctl_pcm_info(control, pcmInfo) < 0) continue;  // no capture on this device
      CaptureEndpoint endpoint;
      endpoint.uniqueID = platform::format("alsa:hw:CARD=%s,DEV=%d", cardId.c_str(), device);
      endpoint.pcmName = platform::format("plughw:CARD=%s,DEV=%d", cardId.c_str(), device);
      endpoint.name = cardName;
      endpoint.modelID = usb ? usbMicrophoneModelID(cardName, usb->vendor, usb->product)
                             : std::string(snd_ctl_card_info_get_driver(info));
      cardEndpoints.push_back(endpoint);
    }
    // A card with several capture devices names each by its device number as well.
    if (cardEndpoints.size() > 1)
      for (std::size_t i = 0; i < cardEndpoints.size(); ++i)
        cardEndpoints[i].name += platform::format(" (%zu)", i + 1);
    endpoints.insert(endpoints.end(), cardEndpoints.begin(), cardEndpoints.end());
    snd_ctl_close(control);
  }
  return endpoints;
}

}  // namespace

std::vector<CaptureDevicePtr> discoverMicrophones() {
  std::vector<CaptureDevicePtr> microphones;
  std::lock_guard lock(g_knownMutex);
  std::map<std::string, std::weak_ptr<AlsaMicrophone>> seen;
  for (const auto& endpoint : captureEndpoints()) {
    auto microphone = g_known[endpoint.uniqueID].lock();
    if (!microphone || !microphone->isConnected())
      microphone = std::make_shared<AlsaMicrophone>(
          endpoint.pcmName,
          CaptureDeviceIdentity{endpoint.uniqueID, endpoint.name, endpoint.modelID,
                                CaptureDeviceType::BuiltInMicrophone, MediaType::Audio});
    seen[endpoint.uniqueID] = microphone;
    microphones.push_back(std::move(microphone));
  }
  for (auto& [id, weak] : g_known)
    if (auto gone = weak.lock(); gone && !seen.count(id)) gone->markDisconnected();
  g_known = std::move(seen);
  return microphones;
}

}  // namespace platform::media::alsa
