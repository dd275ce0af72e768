#include "platform/media/simulated/SimulatedMicrophone.h"

#include <chrono>

#include "platform/foundation/Thread.h"
#include "platform/media/simulated/SimulatedMicrophoneSignal.h"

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

void SimulatedMicrophone::setClockSkew(double partsPerMillion) {
  std::lock_guard lock(mutex_);
  clockSkew_ = partsPerMillion;
}

void SimulatedMicrophone::produce() {
  platform::setCurrentThreadName("SimulatedMicrophone");
  const MediaTime start = mediaClockNow();
  const auto startTime = std::chrono::steady_clock::now();
  double skew = 0;
  {
    std::lock_guard lock(mutex_);
    skew = clockSkew_;
  }
  SimulatedMicrophoneSignal signal(start, skew);
  for (;;) {
    const auto due = startTime + std::chrono::nanoseconds(signal.nextBufferComplete().value - start.value);
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
    }
    emitSample(signal.next());
  }
}

}  // namespace platform::media::simulated
