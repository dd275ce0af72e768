/*
 * Delivers a generated tone in real time from a producer thread, which openStream starts and
 * closeStream stops. The thread waits until a buffer is due, emits it and goes on to the next. The
 * clock skew is copied when the stream opens, so a later setClockSkew leaves the running stream
 * alone.
 */
#include "platform/media/simulated/SimulatedMicrophone.h"

#include <chrono>

#include "platform/foundation/Thread.h"
#include "platform/media/simulated/SimulatedMicrophoneSignal.h"

namespace platform::media::simulated {

SimulatedMicrophone::SimulatedMicrophone(CaptureDeviceIdentity identity)
    : CaptureDevice(std::move(identity), {}) {}

// The thread's function uses this object, so it is stopped before the members are destroyed.
SimulatedMicrophone::~SimulatedMicrophone() { closeStream(); }

std::optional<CaptureError> SimulatedMicrophone::openStream(const StreamSettings&) {
  double skew = 0;
  {
    std::lock_guard lock(mutex_);
    skew = clockSkew_;
  }
  producer_.start([this, skew](ProducerThread::StopRequest& stop) { produce(skew, stop); });
  return std::nullopt;
}

void SimulatedMicrophone::closeStream() { producer_.stop(); }

void SimulatedMicrophone::setClockSkew(double partsPerMillion) {
  std::lock_guard lock(mutex_);
  clockSkew_ = partsPerMillion;
}

void SimulatedMicrophone::produce(double clockSkew, ProducerThread::StopRequest& stop) {
  // emitSample may be the device's last use (its last owner let go inside the callback): only
  // what this thread holds is looked at after it.
  platform::setCurrentThreadName("SimulatedMicrophone");
  // The two clocks are read back to back to mark the same moment: one stamps the samples, the
  // other times the waits.
  const MediaTime start = mediaClockNow();
  const auto startTime = std::chrono::steady_clock::now();
  SimulatedMicrophoneSignal signal(start, clockSkew);
  for (;;) {
    // Counted from the stream's start rather than from the previous buffer, so late wake-ups do
    // not add up. Without skew the first buffer is due after 1024 / 48000 s, about 21.3 ms.
    const auto due = startTime + std::chrono::nanoseconds(signal.nextBufferComplete().value - start.value);
    if (stop.waitUntil(due)) return;
    emitSample(signal.next());
  }
}

}  // namespace platform::media::simulated
