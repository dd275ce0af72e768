#pragma once
// The microphone's sound a running recording has written. It comes on the microphone's own time,
// which a loaded machine delays apart from the pictures': a test that needs sound in the movie
// waits for the sound itself, not for pictures or the clock.
#include <memory>

#include "camera/recording/MovieRecording.h"
#include "platform/foundation/SerialQueue.h"
#include "support/EventLoop.h"

// Where the sound the recording has written so far ends, on the capture clock; 0 before any.
// Read on the recording's writer queue, which keeps it.
inline double soundWrittenUntil(const std::shared_ptr<MovieRecording>& recording, platform::SerialQueue& writingQueue) {
  double end = 0;
  writingQueue.sync([&] { end = recording->audioEndSeconds; });
  return end;
}

// Runs the event loop until the recording has written this many more seconds of sound, however
// late it comes; false when it did not within the event loop's limit. A jump of the sound's end
// (a gap in the sound, or a long turn away from this thread) counts for nothing: what is counted
// is sound without a gap.
inline bool waitForSoundWritten(const std::shared_ptr<MovieRecording>& recording, platform::SerialQueue& writingQueue,
                                double seconds) {
  constexpr double kJump = 0.5;
  double last = soundWrittenUntil(recording, writingQueue), written = 0;
  return runEventLoopUntil([&] {
    const double end = soundWrittenUntil(recording, writingQueue);
    if (last > 0 && end - last < kJump) written += end - last;
    last = end;
    return written >= seconds;
  });
}
