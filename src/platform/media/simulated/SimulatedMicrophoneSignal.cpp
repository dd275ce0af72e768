/*
 * Computes tone buffers and their stamps from a running sample count, without reading a clock or
 * waiting.
 */
#include "platform/media/simulated/SimulatedMicrophoneSignal.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace platform::media::simulated {

// A skew of 100 parts per million gives 48,004.8 samples per second of the media clock.
SimulatedMicrophoneSignal::SimulatedMicrophoneSignal(MediaTime start, double clockSkewPartsPerMillion)
    : start_(start), samplesPerSecond_(kSampleRate * (1.0 + clockSkewPartsPerMillion * 1e-6)) {}

// Works from the total sample count, so rounding errors do not accumulate from buffer to buffer.
std::int64_t SimulatedMicrophoneSignal::nanosecondsTo(std::int64_t sample) const {
  return std::llround(static_cast<double>(sample) * 1e9 / samplesPerSecond_);
}

std::shared_ptr<SampleBuffer> SimulatedMicrophoneSignal::next() {
  std::vector<std::int16_t> samples(kFramesPerBuffer);
  for (int i = 0; i < kFramesPerBuffer; ++i) {
    // The tone as it sounds in the room, sampled when the microphone's clock says.
    const double t = static_cast<double>(first_ + i) / samplesPerSecond_;
    // Because t runs on from first_, the wave continues without a jump between buffers.
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * kToneHz * t));
  }
  const MediaTime stamp = mediaClockTime(start_.value + nanosecondsTo(first_));
  first_ += kFramesPerBuffer;
  // Labelled with the nominal rate even under skew, which shows only in the stamps and the sampled
  // tone.
  return SampleBuffer::makeAudio({kSampleRate, 1}, std::move(samples), stamp);
}

// Does not advance first_, so it describes the buffer that the following next() returns.
MediaTime SimulatedMicrophoneSignal::nextBufferComplete() const {
  return mediaClockTime(start_.value + nanosecondsTo(first_ + kFramesPerBuffer));
}

}  // namespace platform::media::simulated
