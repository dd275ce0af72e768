#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/CaptureError.h"
#include "platform/media/CaptureOutput.h"

namespace platform::media {

inline constexpr const char* kPhotoCodecTypeJPEG = "jpeg";

struct PhotoSettings {
  std::string codecType = kPhotoCodecTypeJPEG;
  int jpegQuality = 95;
};

// A still picture as the photo output delivers it.
class CapturePhoto {
 public:
  CapturePhoto(std::vector<std::uint8_t> data, int width, int height, MediaTime timestamp)
      : data_(std::move(data)), width_(width), height_(height), timestamp_(timestamp) {}
  // The encoded file (JPEG); empty when the photo failed.
  const std::vector<std::uint8_t>& fileDataRepresentation() const { return data_; }
  int width() const { return width_; }
  int height() const { return height_; }
  MediaTime timestamp() const { return timestamp_; }

 private:
  std::vector<std::uint8_t> data_;
  int width_;
  int height_;
  MediaTime timestamp_;
};

class PhotoOutput;

// The owner of a delegate waits for its pending photos (or stops the session) before it goes.
class PhotoCaptureDelegate {
 public:
  virtual ~PhotoCaptureDelegate() = default;
  virtual void captureOutput(PhotoOutput& output, const CapturePhoto& photo,
                             const std::optional<CaptureError>& error) = 0;
};

// Takes the next camera frame of its running session as a photo; the delegate is called on a
// thread of its own, never on the caller's. A session that is not running (or stops before
// a frame comes) answers with SessionNotRunning and an empty photo.
class PhotoOutput : public CaptureOutput, public std::enable_shared_from_this<PhotoOutput> {
 public:
  static std::shared_ptr<PhotoOutput> create();

  std::vector<std::string> availablePhotoCodecTypes() const { return {kPhotoCodecTypeJPEG}; }
  void capturePhotoWithSettings(const PhotoSettings& settings, PhotoCaptureDelegate* delegate);

  PhotoOutput() : CaptureOutput(MediaType::Video) {}

 protected:
  void consume(const std::shared_ptr<SampleBuffer>& sample) override;
  void sessionStarted() override;
  void sessionStopped() override;

 private:
  struct Request {
    PhotoSettings settings;
    PhotoCaptureDelegate* delegate;
  };
  void deliverFailure(std::vector<Request> requests);

  std::mutex mutex_;
  bool running_ = false;          // guarded by mutex_
  std::vector<Request> pending_;  // guarded by mutex_
};

// BGRA picture to JPEG bytes; empty on failure.
std::vector<std::uint8_t> encodeJpeg(const PixelBuffer& picture, int quality);

}  // namespace platform::media
