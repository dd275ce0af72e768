#pragma once
#include <vector>

#include "platform/media/CaptureDevice.h"

namespace platform::media {

// The devices present now, of the given types and media type, in discovery order: cameras in
// the order of their device nodes (simulated: by USB port), microphones in card order. A
// device that stays plugged in is the same object at every discovery.
class CaptureDeviceDiscoverySession {
 public:
  CaptureDeviceDiscoverySession(const std::vector<CaptureDeviceType>& deviceTypes,
                                MediaType mediaType);
  const std::vector<CaptureDevicePtr>& devices() const { return devices_; }

 private:
  std::vector<CaptureDevicePtr> devices_;
};

}  // namespace platform::media
