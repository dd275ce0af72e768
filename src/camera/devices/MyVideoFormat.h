#pragma once
#include <cstdint>
#include <string>

#include "platform/media/CaptureDeviceFormat.h"
#include "platform/media/MediaTime.h"

// One capture format of a camera, with the text the resolution lists show.
class MyVideoFormat {
 public:
  std::string strFormatDescription;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t codeType = 0;
  platform::media::MediaTime maxFrameDuration;
  platform::media::MediaTime minFrameDuration;
  std::string strDisplayDescription;
  platform::media::CaptureDeviceFormatPtr format;
};
