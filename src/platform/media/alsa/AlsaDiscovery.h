#pragma once
#include <vector>

#include "platform/media/CaptureDevice.h"

namespace platform::media::alsa {

// Every ALSA capture PCM of the machine, in card and device order, as alsa-lib lists them.
std::vector<CaptureDevicePtr> discoverMicrophones();

}  // namespace platform::media::alsa
