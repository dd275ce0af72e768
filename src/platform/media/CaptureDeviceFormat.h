#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaTime.h"

namespace platform::media {

// Frame rates a format can run at; durations are the reciprocals of the rates.
struct FrameRateRange {
  double minFrameRate = 0;
  double maxFrameRate = 0;
  MediaTime minFrameDuration;  // at maxFrameRate
  MediaTime maxFrameDuration;  // at minFrameRate

  // A range from whole frames per second.
  static FrameRateRange fromRates(int minRate, int maxRate);
};

// One capture format of a camera: picture size, media subtype and frame-rate ranges.
class CaptureDeviceFormat {
 public:
  CaptureDeviceFormat(int width, int height, std::uint32_t mediaSubtype,
                      std::vector<FrameRateRange> ranges);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t mediaSubtype() const { return mediaSubtype_; }
  const std::vector<FrameRateRange>& videoSupportedFrameRateRanges() const { return ranges_; }

  // The whole description, e.g. "<CaptureDeviceFormat 'vide'/'MJPG' 1920x1080, { 5-30 fps}>";
  // the frame-rate ranges are the part in braces.
  const std::string& description() const { return description_; }

  // The frame duration streaming uses when none is set: the shortest of the first range.
  MediaTime defaultFrameDuration() const;

 private:
  int width_;
  int height_;
  std::uint32_t mediaSubtype_;
  std::vector<FrameRateRange> ranges_;
  std::string description_;
};

using CaptureDeviceFormatPtr = std::shared_ptr<const CaptureDeviceFormat>;

}  // namespace platform::media
