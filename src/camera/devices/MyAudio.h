#pragma once
#include <cstdint>
#include <string>

#include "platform/media/CaptureDevice.h"

// One detected microphone.
class MyAudio {
 public:
  std::string strLocalizedName;
  std::string strModelID;
  std::string strUniqueID;
  platform::media::CaptureDevicePtr device;
  // 1 built in, 0 the own microphone of a detected supported camera, 2 any other.
  std::int64_t nDeviceType = 0;
};
