/*
 * Passes samples from the session's threads to a delegate on its serial queue. consume() queues a
 * task that holds the sample but only a weak reference to the output, and the delegate is looked
 * up again when the task runs. The in-flight count, raised before queuing and lowered once the
 * task is gone, decides whether a late sample is dropped.
 */
#include "platform/media/DataOutput.h"

#include "platform/media/FourCC.h"

namespace platform::media {

void DataOutput::setSampleBufferDelegate(SampleBufferDelegate* delegate,
                                         std::shared_ptr<platform::SerialQueue> queue) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
  queue_ = std::move(queue);
}

std::shared_ptr<platform::SerialQueue> DataOutput::sampleBufferCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

void DataOutput::consume(const std::shared_ptr<SampleBuffer>& sample) {
  std::shared_ptr<platform::SerialQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (!delegate_ || !queue_) return;
    queue = queue_;
  }
  // With the video default, a frame that arrives while the count is 1 is dropped; audio leaves the
  // flag false, so its buffers queue up.
  if (dropsLateSamples_ && inFlight_.load() > 0) return;
  ++inFlight_;
  std::weak_ptr<DataOutput> weakSelf = weak_from_this();
  // The count goes down when the task is done with, also when a stopped queue drops it unrun.
  std::shared_ptr<void> inFlight(nullptr, [weakSelf](void*) {
    if (auto self = weakSelf.lock()) --self->inFlight_;
  });
  queue->async([weakSelf, sample, inFlight = std::move(inFlight)] {
    auto self = weakSelf.lock();
    if (!self) return;
    SampleBufferDelegate* delegate;
    {
      // The lock ends before the callback, so a delegate can call setSampleBufferDelegate() from
      // inside it without deadlocking on mutex_.
      std::lock_guard lock(self->mutex_);
      delegate = self->delegate_;
    }
    if (delegate) delegate->captureOutput(*self, sample);
  });
}

VideoDataOutput::VideoDataOutput() : DataOutput(MediaType::Video) { dropsLateSamples_ = true; }

std::shared_ptr<VideoDataOutput> VideoDataOutput::create() {
  return std::make_shared<VideoDataOutput>();
}

bool VideoDataOutput::setPixelFormatType(std::uint32_t pixelFormat) {
  return pixelFormat == kPixelFormatBGRA;
}

std::uint32_t VideoDataOutput::pixelFormatType() const { return kPixelFormatBGRA; }

std::shared_ptr<AudioDataOutput> AudioDataOutput::create() {
  return std::make_shared<AudioDataOutput>();
}

}  // namespace platform::media
