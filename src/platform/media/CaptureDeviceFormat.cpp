/*
 * Describes a camera format by its size, subtype and frame-rate ranges, and builds the description
 * text once, at construction. Ranges carry both rates and their reciprocal durations, from which
 * the default frame duration is taken.
 */
#include "platform/media/CaptureDeviceFormat.h"

#include "platform/foundation/StringFormat.h"
#include "platform/media/FourCC.h"

namespace platform::media {
namespace {

// Whole rates lose their decimals: 30.0 gives "30", while 29.97 gives "29.97".
std::string rateText(double rate) {
  return rate == static_cast<int>(rate) ? platform::format("%d", static_cast<int>(rate))
                                        : platform::format("%.2f", rate);
}

// Ranges of 5-30 and 60-60 give "{ 5-30 fps, 60 fps}"; no ranges give "{}".
std::string rangesText(const std::vector<FrameRateRange>& ranges) {
  std::string text = "{";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto& range = ranges[i];
    text += i == 0 ? " " : ", ";
    text += range.minFrameRate == range.maxFrameRate
                ? rateText(range.maxFrameRate)
                : rateText(range.minFrameRate) + "-" + rateText(range.maxFrameRate);
    text += " fps";
  }
  return text + "}";
}

}  // namespace

FrameRateRange FrameRateRange::fromRates(int minRate, int maxRate) {
  // The durations swap ends: rates 5 and 30 give a shortest duration of 1/30 s and a longest of
  // 1/5 s. Both rates must be above zero.
  return FrameRateRange{static_cast<double>(minRate), static_cast<double>(maxRate),
                        MediaTime::make(1, maxRate), MediaTime::make(1, minRate)};
}

CaptureDeviceFormat::CaptureDeviceFormat(int width, int height, std::uint32_t mediaSubtype,
                                         std::vector<FrameRateRange> ranges)
    : width_(width), height_(height), mediaSubtype_(mediaSubtype), ranges_(std::move(ranges)) {
  // Reads the members, since the ranges parameter has already been moved from.
  description_ = platform::format("<CaptureDeviceFormat 'vide'/'%s' %dx%d, %s>",
                                  fourCCText(mediaSubtype_).c_str(), width_, height_,
                                  rangesText(ranges_).c_str());
}

MediaTime CaptureDeviceFormat::defaultFrameDuration() const {
  return ranges_.empty() ? MediaTime::make(1, 30) : ranges_.front().minFrameDuration;
}

}  // namespace platform::media
