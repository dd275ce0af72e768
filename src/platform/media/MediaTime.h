#pragma once
#include <cstdint>

namespace platform::media {

// A point or span on a media timeline: value / timescale seconds. Zero (every field 0) is also
// the "no time" of a format without frame-rate ranges.
struct MediaTime {
  std::int64_t value = 0;
  std::int32_t timescale = 0;
  std::uint32_t flags = 0;
  std::int64_t epoch = 0;

  static constexpr std::uint32_t kValid = 1;

  static constexpr MediaTime make(std::int64_t value, std::int32_t timescale) {
    return MediaTime{value, timescale, kValid, 0};
  }
  constexpr bool isValid() const { return (flags & kValid) != 0 && timescale > 0; }
  constexpr double seconds() const {
    return isValid() ? static_cast<double>(value) / static_cast<double>(timescale) : 0.0;
  }
  friend constexpr bool operator==(const MediaTime&, const MediaTime&) = default;
};

// Timescale of every presentation time the capture layer stamps: nanoseconds.
inline constexpr std::int32_t kMediaClockTimescale = 1'000'000'000;

// Now on the one monotonic clock that stamps video frames and audio buffers alike, so the two
// streams of a recording line up.
MediaTime mediaClockNow();

// A monotonic-clock reading in nanoseconds (as V4L2 and ALSA report it) on the media clock.
MediaTime mediaClockTime(std::int64_t monotonicNanoseconds);

}  // namespace platform::media
