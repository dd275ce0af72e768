#pragma once
#include <algorithm>
#include <cstdint>

namespace platform::media::ffmpeg {

// When a movie's pictures are asked to be key frames. A fragment of the file is closed at each
// key frame: a second without one would be a second that a killed program loses. Key frames are
// also asked for where the encoder would make one by its count of pictures: its own come out a
// few pictures late and would be doubled.
//
// A fragment reaches the file only when the key frame after it comes out of the encoder, which
// holds some pictures back while it works on several at once: the first fragment is closed that
// many pictures (and one more) before its second, so that it is in the file once a second of
// pictures has been handed over, and a recording killed after its first second keeps it.
class KeyFrameCadence {
 public:
  // timeBase: ticks in a second; maxInterval: pictures between key frames at most.
  KeyFrameCadence(std::int64_t timeBase, int maxInterval)
      : timeBase_(timeBase), maxInterval_(maxInterval), lastKeyTicks_(-timeBase), firstLength_(timeBase) {}

  // Whether the picture at `ticks`, about to be sent, is asked to be a key frame.
  bool askFor(std::int64_t ticks) {
    const std::int64_t length = keys_ == 1 ? firstLength_ : timeBase_;
    const bool key = ticks - lastKeyTicks_ >= length || picturesSinceKey_ >= maxInterval_;
    if (key) {
      lastKeyTicks_ = ticks;
      picturesSinceKey_ = 0;
      ++keys_;
    }
    ++picturesSinceKey_;
    return key;
  }

  // The encoder made a key frame of its own at `ticks`.
  void made(std::int64_t ticks) { lastKeyTicks_ = std::max(lastKeyTicks_, ticks); }

  // The encoder gave its first picture out while it held `pictures` more, `interval` ticks apart.
  void encoderHolds(int pictures, std::int64_t interval) {
    firstLength_ = std::max(interval, timeBase_ - (pictures + 1) * interval);
  }

 private:
  const std::int64_t timeBase_;
  const int maxInterval_;
  std::int64_t lastKeyTicks_;  // time of the latest key frame asked for or made
  int picturesSinceKey_ = 0;
  int keys_ = 0;               // key frames asked for so far
  std::int64_t firstLength_;   // of the first fragment, in ticks
};

}  // namespace platform::media::ffmpeg
