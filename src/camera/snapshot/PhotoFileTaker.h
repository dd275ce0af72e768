#pragma once
// Takes one photo at a time from a photo output into a file. The request's path and outcome are
// guarded by mutex_: the caller's thread waits on them while the photo output's callback thread
// writes them. It keeps itself alive while a photo it asked for may still be delivered.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/PhotoOutput.h"

// How a photo request ended.
enum class PhotoOutcome {
  Written,        // the photo is in its file
  CameraStopped,  // the camera's session was not running or stopped before a photo came
  NoPhotoInTime,  // nothing came within the time limit
  NotSaved,       // a photo came but was empty or could not be written
};

class PhotoFileTaker final : public platform::media::PhotoCaptureDelegate,
                             public std::enable_shared_from_this<PhotoFileTaker> {
 public:
  // `name` is the camera's name in the log lines ("Visualizer", "VisualizerPIP").
  static std::shared_ptr<PhotoFileTaker> create(std::string name);
  explicit PhotoFileTaker(std::string name) : name_(std::move(name)) {}

  // Asks `output` for a JPEG photo and waits until it is written to `path`, at most `limit`.
  // A photo that comes after its time is dropped.
  PhotoOutcome takePhoto(platform::media::PhotoOutput& output, const std::string& path, std::chrono::milliseconds limit);

  void captureOutput(platform::media::PhotoOutput& output, const platform::media::CapturePhoto& photo,
                     const std::optional<platform::media::CaptureError>& error) override;

  // The system's error number of the last photo that came but could not be written; 0 when it
  // was written or came empty.
  int lastWriteError() const;

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable delivered_;
  std::string path_;           // guarded by mutex_; empty while nobody waits
  bool isSaved_ = false;       // guarded by mutex_
  bool isWritten_ = false;     // guarded by mutex_
  int writeError_ = 0;         // guarded by mutex_
  bool cameraStopped_ = false;  // guarded by mutex_; the answer was that the session does not run
  int pendingRequests_ = 0;    // guarded by mutex_; photos asked for and not yet delivered
  std::shared_ptr<PhotoFileTaker> selfWhilePending_;  // guarded by mutex_
};
