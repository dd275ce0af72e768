/*
 * Turns the formats a capture device reports into records that carry their own display text, built
 * from the size, the codec code and the braced part of the description.
 */
#include "camera/devices/FindMyDevice.h"
#include "platform/foundation/StringFormat.h"
#include "platform/media/FourCC.h"

std::string bracedPart(const std::string& description) {
  const auto open = description.find('{');
  const auto close = description.find('}');
  // Both searches start at the beginning, so "x {a} y" gives positions 2 and 4 and the three
  // characters "{a}", while "} {a}" gives nothing because its first "}" comes before the "{".
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return description.substr(open, close - open + 1);
}

std::string formatDisplayDescription(int width, int height, std::uint32_t codeType,
                                     const std::string& description) {
  return platform::format("%dx%d (%s) %s", width, height,
                          platform::media::fourCCText(codeType).c_str(),
                          bracedPart(description).c_str());
}

std::vector<std::shared_ptr<MyVideoFormat>> FindMyDevice::findDeviceFormats(
    const platform::media::CaptureDevicePtr& device) const {
  std::vector<std::shared_ptr<MyVideoFormat>> formats;
  // A null device gives an empty list, the same as a device without formats.
  if (!device) return formats;
  for (const auto& format : device->formats()) {
    auto entry = std::make_shared<MyVideoFormat>();
    entry->strFormatDescription = format->description();
    entry->width = format->width();
    entry->height = format->height();
    entry->codeType = format->mediaSubtype();
    const auto& ranges = format->videoSupportedFrameRateRanges();
    // Only the first frame rate range is kept; a format without ranges leaves both durations at
    // their defaults.
    if (!ranges.empty()) {
      entry->maxFrameDuration = ranges.front().maxFrameDuration;
      entry->minFrameDuration = ranges.front().minFrameDuration;
    }
    entry->strDisplayDescription =
        formatDisplayDescription(entry->width, entry->height, entry->codeType, entry->strFormatDescription);
    entry->format = format;
    formats.push_back(std::move(entry));
  }
  return formats;
}
