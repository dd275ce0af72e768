#pragma once
#include <atomic>
#include <memory>

#include "platform/media/Authorization.h"
#include "platform/media/SampleBuffer.h"

namespace platform::media {

class CaptureSession;

// Where a capture session sends samples of one media type. An output belongs to one session
// at a time.
class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  MediaType mediaType() const { return mediaType_; }

 protected:
  explicit CaptureOutput(MediaType type) : mediaType_(type) {}

  // Called by the owning session: samples on a device thread; start and stop on the thread
  // that starts or stops the session.
  virtual void consume(const std::shared_ptr<SampleBuffer>& sample) = 0;
  virtual void sessionStarted() {}
  virtual void sessionStopped() {}

 private:
  friend class CaptureSession;
  const MediaType mediaType_;
  std::atomic<bool> attached_{false};  // set while a session holds it
};

using CaptureOutputPtr = std::shared_ptr<CaptureOutput>;

}  // namespace platform::media
