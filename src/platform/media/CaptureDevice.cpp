/*
 * Keeps the configuration and stream state of one camera or microphone, while derived classes
 * produce the samples between openStream and closeStream. A session hands a sink to
 * startStreaming, and the producer thread reaches it through emitSample until the stream stops or
 * fails. mutex_ is held across openStream and closeStream; sinkMutex_ covers just the sink
 * pointer. Producer calls take sinkMutex_ alone, because closeStream waits for the producer with
 * mutex_ held. Where both are needed, mutex_ comes first.
 */
#include "platform/media/CaptureDevice.h"

#include <algorithm>

namespace platform::media {
namespace {

double secondsOf(MediaTime time) { return time.seconds(); }

// The slack widens both ends: for a 5-30 fps range, 333333/10000000 is 0.0333333 s, just under
// 1/30 s, and still passes. A format without ranges accepts no duration.
bool withinRanges(const CaptureDeviceFormat& format, MediaTime duration) {
  const double seconds = secondsOf(duration);
  // A little slack: 1/30 s as 333333/10000000 must still match a 30 fps range.
  constexpr double kSlack = 1e-6;
  return std::any_of(format.videoSupportedFrameRateRanges().begin(),
                     format.videoSupportedFrameRateRanges().end(), [&](const FrameRateRange& r) {
                       return seconds + kSlack >= secondsOf(r.minFrameDuration) &&
                              seconds - kSlack <= secondsOf(r.maxFrameDuration);
                     });
}

}  // namespace

CaptureDevice::CaptureDevice(CaptureDeviceIdentity identity,
                             std::vector<CaptureDeviceFormatPtr> formats)
    : identity_(std::move(identity)), formats_(std::move(formats)) {
  if (!formats_.empty()) activeFormat_ = formats_.front();
}

CaptureDevice::~CaptureDevice() = default;

bool CaptureDevice::isConnected() const { return connected_; }

// The lock is a count, not exclusive ownership: each successful call needs its own unlock, and the
// setters just check that the count is above zero.
bool CaptureDevice::lockForConfiguration() {
  std::lock_guard lock(mutex_);
  if (!connected_) return false;
  ++configurationLocks_;
  return true;
}

void CaptureDevice::unlockForConfiguration() {
  std::lock_guard lock(mutex_);
  if (configurationLocks_ > 0) --configurationLocks_;
}

CaptureDeviceFormatPtr CaptureDevice::activeFormat() const {
  std::lock_guard lock(mutex_);
  return activeFormat_;
}

MediaTime CaptureDevice::activeVideoMinFrameDuration() const {
  std::lock_guard lock(mutex_);
  if (minFrameDuration_.isValid() || !activeFormat_) return minFrameDuration_;
  return activeFormat_->defaultFrameDuration();
}

MediaTime CaptureDevice::activeVideoMaxFrameDuration() const {
  std::lock_guard lock(mutex_);
  if (maxFrameDuration_.isValid() || !activeFormat_) return maxFrameDuration_;
  return activeFormat_->defaultFrameDuration();
}

bool CaptureDevice::setActiveFormat(const CaptureDeviceFormatPtr& format) {
  std::lock_guard lock(mutex_);
  if (configurationLocks_ == 0 || !format) return false;
  // Compares pointers, so an equal-looking format built elsewhere is refused.
  if (std::find(formats_.begin(), formats_.end(), format) == formats_.end()) return false;
  // Choosing the current format with no durations set changes nothing, so a running stream is not
  // interrupted.
  if (format == activeFormat_ && !minFrameDuration_.isValid() && !maxFrameDuration_.isValid())
    return true;
  activeFormat_ = format;
  minFrameDuration_ = {};
  maxFrameDuration_ = {};
  return restartIfStreaming();
}

bool CaptureDevice::setActiveVideoMinFrameDuration(MediaTime duration) {
  std::lock_guard lock(mutex_);
  if (configurationLocks_ == 0 || !activeFormat_) return false;
  if (duration.isValid() && !withinRanges(*activeFormat_, duration)) return false;
  // With a default of 1/30 s, setting 1/30 s keeps the pace, while 1/15 s restarts a running
  // stream.
  const double before = currentSettings().frameDuration.seconds();
  minFrameDuration_ = duration.isValid() ? duration : MediaTime{};
  // Only a different pace needs the stream restarted (a costly step on a real camera).
  if (currentSettings().frameDuration.seconds() == before) return true;
  return restartIfStreaming();
}

bool CaptureDevice::setActiveVideoMaxFrameDuration(MediaTime duration) {
  std::lock_guard lock(mutex_);
  if (configurationLocks_ == 0 || !activeFormat_) return false;
  if (duration.isValid() && !withinRanges(*activeFormat_, duration)) return false;
  // The longest allowed frame time does not change the rate a stream is driven at.
  maxFrameDuration_ = duration.isValid() ? duration : MediaTime{};
  return true;
}

CaptureDevice::StreamSettings CaptureDevice::currentSettings() const {
  StreamSettings settings;
  settings.format = activeFormat_;
  if (activeFormat_)
    settings.frameDuration =
        minFrameDuration_.isValid() ? minFrameDuration_ : activeFormat_->defaultFrameDuration();
  return settings;
}

// The sink survives a successful restart, so the session notices no change of stream. If reopening
// fails the stream is over, and the sink is taken out before its failure is reported. That report
// runs with mutex_ still held by the calling setter, so the handler must not call back into this
// device on the same thread.
bool CaptureDevice::restartIfStreaming() {
  if (!streaming_) return true;
  closeStream();
  if (auto error = openStream(currentSettings())) {
    streaming_ = false;
    std::shared_ptr<StreamSink> sink;
    {
      std::lock_guard lock(sinkMutex_);
      sink.swap(sink_);
    }
    if (sink && sink->failed) sink->failed(*error);
    return false;
  }
  return true;
}

std::optional<CaptureError> CaptureDevice::startStreaming(StreamSink sink) {
  std::lock_guard lock(mutex_);
  if (!connected_) return CaptureError::make(CaptureErrorCode::DeviceNotConnected);
  if (streaming_) return CaptureError::make(CaptureErrorCode::DeviceInUseByAnotherApplication);
  {
    // The sink must be in place before openStream, as the producer may deliver a sample before
    // that call returns.
    std::lock_guard sinkLock(sinkMutex_);
    sink_ = std::make_shared<StreamSink>(std::move(sink));
  }
  if (auto error = openStream(currentSettings())) {
    std::lock_guard sinkLock(sinkMutex_);
    sink_.reset();
    return error;
  }
  streaming_ = true;
  return std::nullopt;
}

void CaptureDevice::stopStreaming() {
  std::lock_guard lock(mutex_);
  if (!streaming_) return;
  // Must come before sinkMutex_ is taken: a producer inside emitSample needs that mutex to finish,
  // and closeStream waits for it.
  closeStream();
  streaming_ = false;
  std::lock_guard sinkLock(sinkMutex_);
  sink_.reset();
}

bool CaptureDevice::isStreaming() const {
  std::lock_guard lock(mutex_);
  return streaming_;
}

void CaptureDevice::markDisconnected() {
  std::shared_ptr<StreamSink> sink;
  {
    std::lock_guard lock(mutex_);
    if (!connected_) return;
    connected_ = false;
    if (streaming_) {
      closeStream();
      streaming_ = false;
      std::lock_guard sinkLock(sinkMutex_);
      // Taken out here but called after both locks are released, so the handler may use the
      // device. It is null if streamFailed has already reported.
      sink.swap(sink_);
    }
  }
  if (sink && sink->failed) sink->failed(CaptureError::make(CaptureErrorCode::DeviceWasDisconnected));
}

void CaptureDevice::emitSample(std::shared_ptr<SampleBuffer> sample) {
  std::shared_ptr<StreamSink> sink;
  {
    std::lock_guard lock(sinkMutex_);
    // The copy keeps the sink alive during the unlocked call, even if sink_ is reset meanwhile.
    sink = sink_;
  }
  if (sink && sink->sample) sink->sample(std::move(sample));
}

void CaptureDevice::streamFailed(const CaptureError& error) {
  std::shared_ptr<StreamSink> sink;
  {
    std::lock_guard lock(sinkMutex_);
    // Swapping empties sink_, so later samples are dropped and this stream reports no second
    // failure.
    sink.swap(sink_);
  }
  // The producer is this thread and ends by itself; the next stop closes it. mutex_ is not
  // taken here: a closer holding it may be waiting for this very thread.
  if (error.code == CaptureErrorCode::DeviceWasDisconnected) connected_ = false;
  if (sink && sink->failed) sink->failed(error);
}

}  // namespace platform::media
