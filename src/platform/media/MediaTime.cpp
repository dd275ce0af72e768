/*
 * Stamps media times from the monotonic clock in nanoseconds.
 */
#include "platform/media/MediaTime.h"

#include <time.h>

namespace platform::media {

MediaTime mediaClockTime(std::int64_t monotonicNanoseconds) {
  return MediaTime::make(monotonicNanoseconds, kMediaClockTimescale);
}

MediaTime mediaClockNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The cast keeps the product in 64 bits: 3 s and 5 ns give 3,000,000,005.
  return mediaClockTime(static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
}

}  // namespace platform::media
