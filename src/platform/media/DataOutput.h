#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureOutput.h"

namespace platform::media {

// Receives the samples of data outputs. The owner of a delegate clears it from its outputs
// (or stops their session) before it goes away.
class SampleBufferDelegate {
 public:
  virtual ~SampleBufferDelegate() = default;
  virtual void captureOutput(CaptureOutput& output,
                             const std::shared_ptr<SampleBuffer>& sampleBuffer) = 0;
};

// Hands each sample to a delegate on a serial queue.
class DataOutput : public CaptureOutput, public std::enable_shared_from_this<DataOutput> {
 public:
  // Null delegate or queue: samples are dropped.
  void setSampleBufferDelegate(SampleBufferDelegate* delegate,
                               std::shared_ptr<platform::SerialQueue> queue);
  // The queue samples are delivered on; null until a delegate's queue is set.
  std::shared_ptr<platform::SerialQueue> sampleBufferCallbackQueue() const;

 protected:
  explicit DataOutput(MediaType type) : CaptureOutput(type) {}
  void consume(const std::shared_ptr<SampleBuffer>& sample) override;
  // A sample that arrives while the delegate has not finished the previous one is dropped.
  std::atomic<bool> dropsLateSamples_{false};

 private:
  mutable std::mutex mutex_;
  SampleBufferDelegate* delegate_ = nullptr;            // guarded by mutex_
  std::shared_ptr<platform::SerialQueue> queue_;        // guarded by mutex_
  std::atomic<int> inFlight_{0};  // samples queued for or being handled by the delegate
};

// Camera frames as BGRA pixel buffers.
class VideoDataOutput : public DataOutput {
 public:
  static std::shared_ptr<VideoDataOutput> create();

  // On by default: a frame that arrives while the delegate is still busy is discarded.
  void setAlwaysDiscardsLateVideoFrames(bool discard) { dropsLateSamples_ = discard; }
  bool alwaysDiscardsLateVideoFrames() const { return dropsLateSamples_; }

  // The pixel format of delivered frames; only kPixelFormatBGRA is offered.
  bool setPixelFormatType(std::uint32_t pixelFormat);
  std::uint32_t pixelFormatType() const;

  VideoDataOutput();
};

// Microphone samples; every buffer is delivered.
class AudioDataOutput : public DataOutput {
 public:
  static std::shared_ptr<AudioDataOutput> create();
  AudioDataOutput() : DataOutput(MediaType::Audio) {}
};

}  // namespace platform::media
