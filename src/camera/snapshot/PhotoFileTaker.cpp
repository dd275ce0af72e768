/*
 * Makes an asynchronous photo request into a blocking call that ends with a file on disk.
 * takePhoto stores the path, resets the result, asks the output for a photo and waits;
 * captureOutput writes the file, records the result and wakes it. A path_ that is not empty means
 * someone is waiting, and pendingRequests_ tells late photos from the current one. The fields
 * describe one request, so calls of takePhoto must not overlap.
 */
#include "camera/snapshot/PhotoFileTaker.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

namespace media = platform::media;

std::shared_ptr<PhotoFileTaker> PhotoFileTaker::create(std::string name) {
  // The object must be owned by a shared_ptr, because takePhoto calls shared_from_this, which
  // throws otherwise.
  return std::make_shared<PhotoFileTaker>(std::move(name));
}

PhotoOutcome PhotoFileTaker::takePhoto(media::PhotoOutput& output, const std::string& path, std::chrono::milliseconds limit) {
  const std::clock_t start = std::clock();
  media::PhotoSettings settings;
  const auto codecs = output.availablePhotoCodecTypes();
  if (std::find(codecs.begin(), codecs.end(), media::kPhotoCodecTypeJPEG) == codecs.end()) {
    platform::systemLog(platform::format(
        "<* CapturePhotoOutput %s: Not contains AVVideoCodecTypeJPEG, setting format... *>", name_.c_str()));
    settings.codecType = media::kPhotoCodecTypeJPEG;
  }
  {
    std::lock_guard lock(mutex_);
    path_ = path;
    isSaved_ = false;
    isWritten_ = false;
    writeError_ = 0;
    cameraStopped_ = false;
    ++pendingRequests_;
    // The output is given a bare pointer, so this reference keeps the object alive until the last
    // photo due has come, even if the caller let go after a timeout.
    selfWhilePending_ = shared_from_this();
  }
  // Called without mutex_, which captureOutput takes. A photo delivered before the wait begins is
  // not missed, since the wait tests isSaved_ first.
  output.capturePhotoWithSettings(settings, this);

  std::unique_lock lock(mutex_);
  const bool saved = delivered_.wait_for(lock, limit, [this] { return isSaved_; });
  // isSaved_ says only that a photo was dealt with; isWritten_ says whether its file was written.
  const bool written = saved && isWritten_;
  const bool cameraStopped = saved && cameraStopped_;
  // Cleared under the lock, so that a photo coming after the timeout finds no path and is not
  // written.
  path_.clear();
  lock.unlock();

  const float seconds = static_cast<float>(std::clock() - start) / 1000000.0f;
  const char* logName = name_ == "VisualizerPIP" ? "PIP" : name_.c_str();
  platform::systemLog(platform::format("<* CapturePhotoOutput %s: %f sec. *>", logName, seconds));
  if (!saved)
    platform::systemLog(platform::format("<* CapturePhotoOutput %s: no photo within %lld sec. *>", logName,
                                         static_cast<long long>(limit.count() / 1000)));
  else if (cameraStopped)
    platform::systemLog(platform::format("<* CapturePhotoOutput %s: the camera's session is not running *>", logName));
  else if (!written)
    platform::systemLog(platform::format("<* CapturePhotoOutput %s: the photo could not be saved *>", logName));
  if (!saved) return PhotoOutcome::NoPhotoInTime;
  if (cameraStopped) return PhotoOutcome::CameraStopped;
  return written ? PhotoOutcome::Written : PhotoOutcome::NotSaved;
}

// Gives the errno of a failed write, or 0 when the photo was written or came without data; the
// next takePhoto resets it.
int PhotoFileTaker::lastWriteError() const {
  std::lock_guard lock(mutex_);
  return writeError_;
}

void PhotoFileTaker::captureOutput(media::PhotoOutput&, const media::CapturePhoto& photo,
                                   const std::optional<media::CaptureError>& error) {
  // Declared before the lock so that the last reference goes after the lock is released.
  std::shared_ptr<PhotoFileTaker> release;
  std::lock_guard lock(mutex_);
  // If request 1 timed out and request 2 is waiting, the count is 2: the first photo lowers it to
  // 1 and is ignored, the second lowers it to 0 and is written.
  pendingRequests_ = std::max(0, pendingRequests_ - 1);
  if (pendingRequests_ == 0) release = std::move(selfWhilePending_);
  // Photos come in the order asked for: while another is still due, this one is of a request
  // whose wait has already ended.
  if (pendingRequests_ > 0 || path_.empty()) return;
  platform::systemLog(platform::format("<* CapturePhotoOutput %s... *>",
                                       name_ == "VisualizerPIP" ? "PIP" : name_.c_str()));
  const auto& data = photo.fileDataRepresentation();
  cameraStopped_ = error && error->code == media::CaptureErrorCode::SessionNotRunning;
  // The write happens with mutex_ held, so a wait that runs out meanwhile cannot return until it
  // is done, and then still counts the photo.
  isWritten_ = !data.empty() &&
               platform::writeFileAtomically(path_, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  writeError_ = !data.empty() && !isWritten_ ? errno : 0;
  isSaved_ = true;
  delivered_.notify_all();
}
