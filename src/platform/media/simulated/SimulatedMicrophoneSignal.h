#pragma once
#include <cstdint>
#include <memory>

#include "platform/media/MediaTime.h"
#include "platform/media/SampleBuffer.h"

namespace platform::media::simulated {

// What a simulated microphone hears, buffer after buffer, without waiting for it: a steady tone
// at 48 kHz mono in buffers of 1024 frames, each stamped on the media clock with the moment its
// first sample was heard. The microphone's own clock can run fast (a positive skew, in parts per
// million) or slow: it then takes its 48,000 samples in less or more than a second of the media
// clock, as a real microphone's crystal does.
class SimulatedMicrophoneSignal {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kFramesPerBuffer = 1024;
  static constexpr double kToneHz = 440.0;

  SimulatedMicrophoneSignal(MediaTime start, double clockSkewPartsPerMillion);

  std::shared_ptr<SampleBuffer> next();
  // When the next buffer is complete on the media clock: its last sample has been heard.
  MediaTime nextBufferComplete() const;

 private:
  // Nanoseconds of the media clock from the start to the sample.
  std::int64_t nanosecondsTo(std::int64_t sample) const;

  const MediaTime start_;
  const double samplesPerSecond_;  // of the media clock
  std::int64_t first_ = 0;         // the next buffer's first sample
};

}  // namespace platform::media::simulated
