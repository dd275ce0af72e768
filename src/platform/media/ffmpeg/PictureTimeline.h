#pragma once
#include <cstdint>
#include <optional>

namespace platform::media::ffmpeg {

// Places pictures on a video track's frame grid: each picture gets the grid slot nearest its
// time, and every slot is later than the one before. Players decode with the track's frame
// interval as their time base, so two pictures closer than an interval (a burst after a stall)
// or a picture stepped back would reach them as times that do not rise. A picture whose slot is
// taken is moved on to the next one when that is less than an interval after its own time, and
// dropped otherwise, so a burst is thinned instead of pushing every later picture back.
class PictureTimeline {
 public:
  // interval: the frame interval in track ticks (at least 1).
  explicit PictureTimeline(std::int64_t interval);

  // ticks: the picture's time from the session start, in track ticks. The picture's time on the
  // track, or nothing when it is to be dropped.
  std::optional<std::int64_t> place(std::int64_t ticks);

  std::int64_t interval() const { return interval_; }

 private:
  const std::int64_t interval_;
  std::int64_t lastSlot_ = -1;
};

}  // namespace platform::media::ffmpeg
