/*
 * Lists the microphones present now while keeping one object per unique ID from one call to the
 * next. Each endpoint is matched against the previous listing, reused if its object is still alive
 * and connected, and created otherwise. Known microphones missing from the new listing are told
 * they are disconnected.
 */
#include "platform/media/alsa/AlsaDiscovery.h"

#include <map>
#include <mutex>

#include "platform/media/alsa/AlsaCaptureList.h"
#include "platform/media/alsa/AlsaMicrophone.h"

namespace platform::media::alsa {
namespace {

std::mutex g_knownMutex;
// Weak, so that being listed here does not keep a microphone alive after its last user lets go.
std::map<std::string, std::weak_ptr<AlsaMicrophone>> g_known;  // by unique ID; guarded

}  // namespace

std::vector<CaptureDevicePtr> discoverMicrophones() {
  std::vector<CaptureDevicePtr> microphones;
  std::lock_guard lock(g_knownMutex);
  std::map<std::string, std::weak_ptr<AlsaMicrophone>> seen;
  for (const auto& endpoint : captureEndpoints(alsaCards(), "/sys/class/sound")) {
    // An ID not met before gets an empty entry here, whose lock() is null and leads to a new
    // object.
    auto microphone = g_known[endpoint.uniqueID].lock();
    if (!microphone || !microphone->isConnected())
      microphone = std::make_shared<AlsaMicrophone>(
          endpoint.pcmName,
          CaptureDeviceIdentity{endpoint.uniqueID, endpoint.name, endpoint.modelID,
                                CaptureDeviceType::BuiltInMicrophone, MediaType::Audio,
                                endpoint.usbDevicePath});
    seen[endpoint.uniqueID] = microphone;
    microphones.push_back(std::move(microphone));
  }
  for (auto& [id, weak] : g_known)
    if (auto gone = weak.lock(); gone && !seen.count(id)) gone->markDisconnected();
  g_known = std::move(seen);
  return microphones;
}

}  // namespace platform::media::alsa
