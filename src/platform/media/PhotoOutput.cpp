/*
 * Turns camera frames into JPEG photos on request. Requests wait in pending_ while the session
 * runs, and the next frame takes them all; a stop instead answers those left with a failure. Each
 * batch is swapped out under mutex_, so a request is answered by a frame or by the stop, not by
 * both. Delegates are called on a new thread with no lock held.
 */
#include "platform/media/PhotoOutput.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/foundation/Thread.h"

namespace platform::media {

std::vector<std::uint8_t> encodeJpeg(const PixelBuffer& picture, int quality) {
  std::vector<std::uint8_t> bytes;
  try {
    // The Mat wraps the picture's memory without copying it, with bytesPerRow() as the row step so
    // that padded rows line up. cvtColor only reads it, which is why const can be cast away.
    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4,
                       const_cast<std::uint8_t*>(picture.baseAddress()), picture.bytesPerRow());
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    cv::imencode(".jpg", bgr, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
  } catch (const cv::Exception&) {
    // An empty result is how consume() recognises a failed encoding.
    bytes.clear();
  }
  return bytes;
}

std::shared_ptr<PhotoOutput> PhotoOutput::create() { return std::make_shared<PhotoOutput>(); }

void PhotoOutput::capturePhotoWithSettings(const PhotoSettings& settings,
                                           PhotoCaptureDelegate* delegate) {
  if (!delegate) return;
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock sessionStopped() takes, so no request can join the list after a stop
    // has emptied it.
    if (running_ && settings.codecType == kPhotoCodecTypeJPEG) {
      pending_.push_back({settings, delegate});
      return;
    }
  }
  deliverFailure({{settings, delegate}});
}

void PhotoOutput::deliverFailure(std::vector<Request> requests) {
  if (requests.empty()) return;
  auto self = shared_from_this();
  platform::Thread::start("PhotoCaptureCallback", [self, requests = std::move(requests)] {
    const CapturePhoto empty({}, 0, 0, {});
    const auto error = CaptureError::make(CaptureErrorCode::SessionNotRunning);
    for (const auto& request : requests) request.delegate->captureOutput(*self, empty, error);
  });
}

void PhotoOutput::consume(const std::shared_ptr<SampleBuffer>& sample) {
  std::vector<Request> requests;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    requests.swap(pending_);
  }
  // Encoding runs off the device thread so the stream keeps its pace.
  auto self = shared_from_this();
  platform::Thread::start("PhotoCaptureCallback", [self, sample, requests = std::move(requests)] {
    const auto& picture = sample->imageBuffer();
    // Requests that share a frame are encoded one by one, as each carries its own quality.
    for (const auto& request : requests) {
      const CapturePhoto photo(encodeJpeg(*picture, request.settings.jpegQuality), picture->width(),
                               picture->height(), sample->presentationTimeStamp());
      std::optional<CaptureError> error;
      if (photo.fileDataRepresentation().empty()) error = CaptureError::make(CaptureErrorCode::Unknown);
      request.delegate->captureOutput(*self, photo, error);
    }
  });
}

void PhotoOutput::sessionStarted() {
  std::lock_guard lock(mutex_);
  running_ = true;
}

void PhotoOutput::sessionStopped() {
  std::vector<Request> requests;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    requests.swap(pending_);
  }
  deliverFailure(std::move(requests));
}

}  // namespace platform::media
