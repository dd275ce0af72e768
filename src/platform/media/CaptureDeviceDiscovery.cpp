/*
 * Takes one snapshot of the devices present, from the simulated backend or from V4L2 and ALSA, and
 * keeps those of the wanted types. Devices plugged in later need a new session object to appear.
 */
#include "platform/media/CaptureDeviceDiscovery.h"

#include <algorithm>

#include "platform/media/DeviceBackend.h"
#include "platform/media/alsa/AlsaDiscovery.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/media/v4l2/V4l2Discovery.h"

namespace platform::media {
namespace {

std::vector<CaptureDevicePtr> presentDevices(MediaType mediaType) {
  if (deviceBackend() == DeviceBackend::Simulated) return simulated::discoverSimulatedDevices(mediaType);
  return mediaType == MediaType::Video ? v4l2::discoverCameras() : alsa::discoverMicrophones();
}

}  // namespace

CaptureDeviceDiscoverySession::CaptureDeviceDiscoverySession(
    const std::vector<CaptureDeviceType>& deviceTypes, MediaType mediaType) {
  for (auto& device : presentDevices(mediaType)) {
    // deviceTypes is only a filter: its order does not affect the result, and an empty list
    // selects nothing.
    const bool typeWanted = std::find(deviceTypes.begin(), deviceTypes.end(),
                                      device->deviceType()) != deviceTypes.end();
    if (typeWanted && device->hasMediaType(mediaType)) devices_.push_back(std::move(device));
  }
}

}  // namespace platform::media
