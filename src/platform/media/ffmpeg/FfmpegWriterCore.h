#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Thread.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/ffmpeg/FfmpegAssetWriter.h"
#include "platform/media/ffmpeg/FfmpegAudioEncoder.h"
#include "platform/media/ffmpeg/FfmpegVideoEncoder.h"
#include "platform/media/ffmpeg/MovieFileOutput.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace platform::media::ffmpeg {

// What the movie writer and its own thread share: the queue of samples, the status, and (the
// thread's alone once it runs) the muxer, the encoders and the file. The thread keeps it alive
// while it runs.
class WriterCore : public std::enable_shared_from_this<WriterCore> {
 public:
  // file: an open descriptor of the movie's file, or -1 to make the file at path at the start.
  WriterCore(std::string path, AssetFileType type, MovieLayout layout, DiskSync sync, int file);
  ~WriterCore();

  const std::string path_;
  const AssetFileType type_;
  const MovieLayout layout_;

  std::optional<VideoOutputSettings> videoSettings;  // set before writing starts
  std::optional<AudioOutputSettings> audioSettings;

  bool start();
  void setSessionStart(MediaTime time);
  bool isReady(MediaType type) const;
  bool append(MediaType type, const std::shared_ptr<SampleBuffer>& sample);
  // False when there is nothing to finish: writing never started, or finishing was asked before.
  bool finish(std::function<void()> completion);
  // Ends the thread whatever the status: a writing movie is closed properly, a failed one is
  // left as it is.
  void stop();
  AssetWriterStatus status() const;
  std::string error() const;
  int errorNumber() const;
  bool syncFailed() const;
  bool wrotePicture() const { return pictureWritten_; }
  void setFailureHandler(std::function<void()> handler);

 private:
  struct Item {
    enum class Kind { Video, Audio, Finish } kind;
    std::shared_ptr<SampleBuffer> sample;
    std::function<void()> completion;
  };

  void run();
  std::string openTracks(const Item& first);
  std::string encode(const Item& item);
  std::string finishFile();
  std::string writeTrailer();
  void keepWhatWasWritten();
  void closeFile();
  void fail(const std::string& error);
  int writePacket(AVPacket* packet, const AVStream* stream);
  void noteCompleteBytes();
  std::string syncBeforeCompletion();
  std::string syncFailure();
  void noteSystemError(int error) {
    if (systemError_ == 0) systemError_ = error;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;                           // guarded by mutex_
  int pendingVideo_ = 0;                             // guarded by mutex_
  int maxPendingVideo_ = 0;                          // guarded by mutex_; set at start
  int pendingAudio_ = 0;                             // guarded by mutex_
  AssetWriterStatus status_ = AssetWriterStatus::Unknown;  // guarded by mutex_
  std::string error_;                                // guarded by mutex_
  int errorNumber_ = 0;                              // guarded by mutex_
  bool finishing_ = false;                           // guarded by mutex_
  bool sessionStarted_ = false;                      // guarded by mutex_
  MediaTime start_;                                  // guarded by mutex_
  std::function<void()> failureHandler_;             // guarded by mutex_
  // Started by start(), under mutex_; nobody joins it: it holds the core until it has finished the
  // movie, and the end of the process counts it, which must not tear down under a finished
  // movie's copy that its completion makes on this thread.
  platform::Thread worker_;
  // The file; opened by start(), under mutex_, before the thread begins.
  MovieFileOutput output_;

  // The writer thread's own, once it runs (set up by start() before it begins).
  AVFormatContext* format_ = nullptr;
  std::unique_ptr<FfmpegVideoEncoder> video_;
  std::unique_ptr<FfmpegAudioEncoder> audio_;
  bool headerWritten_ = false;
  bool trailerTried_ = false;
  bool failed_ = false;
  // Bytes of the file that hold its header and whole fragments only.
  std::int64_t completeBytes_ = 0;
  int videoPacketsMuxed_ = 0;  // pictures handed to the muxer
  int systemError_ = 0;        // the first error number the system gave
  // A picture has reached the file in a whole fragment (or the finished movie); any thread reads it.
  std::atomic<bool> pictureWritten_{false};
};

}  // namespace platform::media::ffmpeg
