#include "platform/media/ffmpeg/PictureTimeline.h"

#include <algorithm>

namespace platform::media::ffmpeg {

PictureTimeline::PictureTimeline(std::int64_t interval) : interval_(std::max<std::int64_t>(interval, 1)) {}

std::optional<std::int64_t> PictureTimeline::place(std::int64_t ticks) {
  // Nearest slot, rounding halves up; times before the start belong to slot 0 at the earliest.
  std::int64_t slot = ticks < 0 ? 0 : (ticks + interval_ / 2) / interval_;
  if (slot <= lastSlot_) {
    slot = lastSlot_ + 1;
    if (slot * interval_ - ticks >= interval_) return std::nullopt;
  }
  lastSlot_ = slot;
  return slot * interval_;
}

}  // namespace platform::media::ffmpeg
