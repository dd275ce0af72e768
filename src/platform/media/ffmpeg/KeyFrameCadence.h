#pragma once
#include <algorithm>
#include <cstdint>

namespace platform::media::ffmpeg {

// When a movie's pictures are asked to be key frames. A fragment of the file is closed at each
// key frame: a second without one would be a second that a killed program loses. Key frames are
// also asked for where the encoder would make one by its count of pictures: its own come out a
// few pictures late and would be doubled.
class KeyFrameCadence {
 public:
  // timeBase: ticks in a second; maxInterval: pictures between key frames at most.
  KeyFrameCadence(std::int64_t timeBase, int maxInterval)
      : timeBase_(timeBase), maxInterval_(maxInterval), lastKeyTicks_(-timeBase) {}

  // Whether the picture at `ticks`, about to be sent, is asked to be a key frame.
  bool askFor(std::int64_t ticks) {
    const bool key = ticks - lastKeyTicks_ >= timeBase_ || picturesSinceKey_ >= maxInterval_;
    if (key) {
      lastKeyTicks_ = ticks;
      picturesSinceKey_ = 0;
    }
    ++picturesSinceKey_;
    return key;
  }

  // The encoder made a key frame of its own at `ticks`.
  void made(std::int64_t ticks) { lastKeyTicks_ = std::max(lastKeyTicks_, ticks); }

 private:
  const std::int64_t timeBase_;
  const int maxInterval_;
  std::int64_t lastKeyTicks_;  // time of the latest key frame asked for or made
  int picturesSinceKey_ = 0;
};

}  // namespace platform::media::ffmpeg
