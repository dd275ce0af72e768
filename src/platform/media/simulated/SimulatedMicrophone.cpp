#include "platform/media/simulated/SimulatedMicrophone.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/foundation/Thread.h"

namespace platform::media::simulated {

SimulatedMicrophone::SimulatedMicrophone(CaptureDeviceIdentity identity)
    : CaptureDevice(std::move(identity), {}) {}

SimulatedMicrophone::~SimulatedMicrophone() { closeStream(); }

std::optional<CaptureError> SimulatedMicrophone::openStream(const StreamSettings&) {
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  producer_ = std::thread([this] { produce(); });
  return std::nullopt;
}

void SimulatedMicrophone::closeStream() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (producer_.joinable()) producer_.join();
}

void SimulatedMicrophone::produce() {
  platform::setCurrentThreadName("SimulatedMicrophone");
  const MediaTime start = mediaClockNow();
  const auto startTime = std::chrono::steady_clock::now();
  const AudioFormat format{kSampleRate, 1};
  for (std::int64_t first = 0;; first += kFramesPerBuffer) {
    // A buffer is complete only once its last sample has been "heard".
    const auto due = startTime + std::chrono::nanoseconds((first + kFramesPerBuffer) *
                                                          1'000'000'000LL / kSampleRate);
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
    }
    std::vector<std::int16_t> samples(kFramesPerBuffer);
    for (int i = 0; i < kFramesPerBuffer; ++i) {
      const double t = static_cast<double>(first + i) / kSampleRate;
      samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * kToneHz * t));
    }
    const MediaTime stamp = mediaClockTime(start.value + first * 1'000'000'000LL / kSampleRate);
    emitSample(SampleBuffer::makeAudio(format, std::move(samples), stamp));
  }
}

}  // namespace platform::media::simulated
