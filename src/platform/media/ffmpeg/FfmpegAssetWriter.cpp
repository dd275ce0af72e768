#include "platform/media/ffmpeg/FfmpegAssetWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Thread.h"
#include "platform/media/ffmpeg/FfmpegAudioEncoder.h"
#include "platform/media/ffmpeg/FfmpegError.h"
#include "platform/media/ffmpeg/FfmpegVideoEncoder.h"

namespace platform::media::ffmpeg {
namespace {

// Pictures waiting for or inside the encoder. Enough to ride out the writer's thread being
// kept off the processor for a few frame times, bounded by memory: at least two (one being
// encoded, one waiting), at most eight, and otherwise no more than kPendingVideoBytes.
constexpr int kMinPendingVideo = 2;
constexpr int kMaxPendingVideo = 8;
constexpr std::size_t kPendingVideoBytes = 96u << 20;
// Microphone buffers are small and come often; this covers a few seconds of a slow picture.
constexpr int kMaxPendingAudio = 256;
// A fragment (its index, then its samples) is written at each key frame, after an index-less
// header: the file is a playable movie at every moment it is written, and a killed program
// loses only the fragment it was filling. Offsets counted from each fragment's own index would
// change the MPEG-4 file's brand from "isom" to "iso5", which older players refuse.
constexpr const char* kFragmentFlags = "frag_keyframe+empty_moov";

struct Item {
  enum class Kind { Video, Audio, Finish } kind;
  std::shared_ptr<SampleBuffer> sample;
  std::function<void()> completion;
};

// The movie file as the syncing thread sees it: its own descriptor (a sync covers the file,
// whichever descriptor asks), kept open while a sync may still come.
struct SyncedFile {
  SyncedFile(int fd, std::string path) : fd(fd), path(std::move(path)) {}
  ~SyncedFile() { ::close(fd); }
  const int fd;
  const std::string path;
  // A sync is queued and has not started: a fragment written meanwhile is covered by it.
  std::atomic<bool> syncQueued{false};
};

// FFmpeg gives the system's errors as AVERROR(errno), the negated error number; its own codes
// are tags far outside that range.
int systemErrorOf(int code) { return code < 0 && code > -4096 ? -code : 0; }

// What the writer object and its thread share; the thread keeps it alive while it runs.
class WriterCore : public std::enable_shared_from_this<WriterCore> {
 public:
  WriterCore(std::string path, AssetFileType type, MovieLayout layout, DiskSync sync)
      : path_(std::move(path)), type_(type), layout_(layout), sync_(sync) {}
  ~WriterCore() { closeFile(); }

  const std::string path_;
  const AssetFileType type_;
  const MovieLayout layout_;
  const DiskSync sync_;

  std::optional<VideoOutputSettings> videoSettings;  // set before writing starts
  std::optional<AudioOutputSettings> audioSettings;

  bool start();
  void setSessionStart(MediaTime time) {
    std::lock_guard lock(mutex_);
    start_ = time;
    sessionStarted_ = true;
  }
  bool isReady(MediaType type) const {
    std::lock_guard lock(mutex_);
    if (status_ != AssetWriterStatus::Writing || finishing_) return false;
    return type == MediaType::Video ? pendingVideo_ < maxPendingVideo_ : pendingAudio_ < kMaxPendingAudio;
  }
  bool append(MediaType type, const std::shared_ptr<SampleBuffer>& sample);
  // False when there is nothing to finish: writing never started, or finishing was asked before.
  bool finish(std::function<void()> completion);
  // Ends the thread whatever the status: a writing movie is closed properly, a failed one is
  // left as it is.
  void stop();
  AssetWriterStatus status() const {
    std::lock_guard lock(mutex_);
    return status_;
  }
  std::string error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  int errorNumber() const {
    std::lock_guard lock(mutex_);
    return errorNumber_;
  }
  void setFailureHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    failureHandler_ = std::move(handler);
  }
  void joinOrLetGo();

 private:
  void run();
  std::string openTracks(const Item& first);
  std::string encode(const Item& item);
  std::string finishFile();
  std::string writeTrailer();
  void keepWhatWasWritten();
  void closeFile();
  void fail(const std::string& error);
  int writePacket(AVPacket* packet);
  void noteCompleteBytes();
  void startSyncing();
  void syncInBackground();
  std::string syncBeforeCompletion();
  void noteSystemError(int error) {
    if (systemError_ == 0) systemError_ = error;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;                           // guarded by mutex_
  int pendingVideo_ = 0;                             // guarded by mutex_
  int maxPendingVideo_ = kMinPendingVideo;           // guarded by mutex_; set at start
  int pendingAudio_ = 0;                             // guarded by mutex_
  AssetWriterStatus status_ = AssetWriterStatus::Unknown;  // guarded by mutex_
  std::string error_;                                // guarded by mutex_
  int errorNumber_ = 0;                              // guarded by mutex_
  bool finishing_ = false;                           // guarded by mutex_
  bool sessionStarted_ = false;                      // guarded by mutex_
  MediaTime start_;                                  // guarded by mutex_
  std::function<void()> failureHandler_;             // guarded by mutex_
  std::thread worker_;

  // The writer thread's own, once it runs (set up by start() before it begins).
  AVFormatContext* format_ = nullptr;
  std::unique_ptr<FfmpegVideoEncoder> video_;
  std::unique_ptr<FfmpegAudioEncoder> audio_;
  bool headerWritten_ = false;
  bool trailerTried_ = false;
  bool failed_ = false;
  // Bytes of the file that hold its header and whole fragments only, and of the header alone.
  std::int64_t completeBytes_ = 0;
  std::int64_t headerBytes_ = 0;
  int systemError_ = 0;  // the first error number the system gave
  // The syncing thread and the file it syncs; none with DiskSync::None. Declared last, so that
  // the queue and its thread go first.
  std::shared_ptr<SyncedFile> synced_;
  std::unique_ptr<platform::SerialQueue> syncQueue_;
};

bool WriterCore::start() {
  const char* muxer = type_ == AssetFileType::QuickTimeMovie ? "mov" : "mp4";
  std::string error;
  if (const int made = avformat_alloc_output_context2(&format_, nullptr, muxer, path_.c_str()); made < 0 || !format_)
    error = ffmpegError("making the movie file", made);
  else if (const int opened = avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE); opened < 0) {
    error = ffmpegError("opening the movie file", opened);
    noteSystemError(systemErrorOf(opened));
  } else {
    startSyncing();
  }
  std::lock_guard lock(mutex_);
  if (!error.empty()) {
    status_ = AssetWriterStatus::Failed;
    error_ = error;
    errorNumber_ = systemError_;
    return false;
  }
  status_ = AssetWriterStatus::Writing;
  if (videoSettings) {
    const std::size_t pictureBytes = static_cast<std::size_t>(videoSettings->width) * videoSettings->height * 4;
    maxPendingVideo_ = std::clamp(static_cast<int>(kPendingVideoBytes / std::max<std::size_t>(pictureBytes, 1)),
                                  kMinPendingVideo, kMaxPendingVideo);
  }
  worker_ = std::thread([self = shared_from_this()] { self->run(); });
  return true;
}

bool WriterCore::append(MediaType type, const std::shared_ptr<SampleBuffer>& sample) {
  std::lock_guard lock(mutex_);
  if (status_ != AssetWriterStatus::Writing || finishing_) {
    if (error_.empty()) error_ = "the writer is not writing";
    return false;
  }
  if (!sessionStarted_ || !sample || sample->mediaType() != type ||
      (type == MediaType::Video && !sample->imageBuffer())) {
    if (error_.empty()) error_ = sessionStarted_ ? "the sample does not fit the input" : "the session has not started";
    status_ = AssetWriterStatus::Failed;
    return false;
  }
  // Appending regardless of readiness is allowed, as with any real-time input that was not
  // asked first; the bound is the caller's check of isReady.
  (type == MediaType::Video ? pendingVideo_ : pendingAudio_) += 1;
  queue_.push_back({type == MediaType::Video ? Item::Kind::Video : Item::Kind::Audio, sample, {}});
  changed_.notify_one();
  return true;
}

bool WriterCore::finish(std::function<void()> completion) {
  std::lock_guard lock(mutex_);
  // A writer that failed after it started is finished too, to nothing: its caller, which may
  // have asked just as it failed, still hears the end.
  if (!worker_.joinable() || finishing_) return false;
  finishing_ = true;
  queue_.push_back({Item::Kind::Finish, nullptr, std::move(completion)});
  changed_.notify_one();
  return true;
}

void WriterCore::stop() {
  std::lock_guard lock(mutex_);
  if (!worker_.joinable() || finishing_) return;
  finishing_ = true;
  queue_.push_back({Item::Kind::Finish, nullptr, {}});
  changed_.notify_one();
}

void WriterCore::joinOrLetGo() {
  // The writer's last reference can go inside the completion or the failure handler, on the
  // worker itself, which then goes on with the core it holds.
  platform::joinOrLetGo(worker_);
}

void WriterCore::run() {
  platform::setCurrentThreadName("AssetWriter");
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty(); });
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    if (item.kind == Item::Kind::Finish) {
      if (!failed_) {
        std::string error = finishFile();
        if (error.empty()) error = syncBeforeCompletion();
        if (!error.empty())
          fail(error);
        else
          closeFile();
      }
      {
        std::lock_guard lock(mutex_);
        status_ = failed_ ? AssetWriterStatus::Failed : AssetWriterStatus::Completed;
      }
      if (item.completion) item.completion();
      return;
    }
    std::string error;
    if (!failed_) {
      if (!headerWritten_) error = openTracks(item);
      if (error.empty()) error = encode(item);
    }
    if (!error.empty()) fail(error);
    std::lock_guard lock(mutex_);
    (item.kind == Item::Kind::Video ? pendingVideo_ : pendingAudio_) -= 1;
  }
}

void WriterCore::fail(const std::string& error) {
  failed_ = true;
  keepWhatWasWritten();
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    if (error_.empty()) {
      error_ = error;
      errorNumber_ = systemError_;
    }
    status_ = AssetWriterStatus::Failed;
    handler = std::move(failureHandler_);
  }
  if (handler) handler();
}

void WriterCore::keepWhatWasWritten() {
  // After an encoder's error the file itself is sound: what the muxer holds still goes in.
  if (headerWritten_ && format_ && format_->pb && format_->pb->error == 0) writeTrailer();
  closeFile();
  // A fragment torn by a full disk would make players refuse the whole file: it is cut off
  // (shortening a file needs no space). A file without a whole fragment holds no picture and is
  // not kept.
  if (completeBytes_ > headerBytes_) {
    if (truncate(path_.c_str(), completeBytes_) == 0 && synced_) platform::syncFileData(synced_->fd, path_);
  } else {
    unlink(path_.c_str());
  }
}

int WriterCore::writePacket(AVPacket* packet) {
  const int written = av_interleaved_write_frame(format_, packet);
  if (written < 0) {
    noteSystemError(systemErrorOf(written));
    return written;
  }
  noteCompleteBytes();
  return format_->pb->error;
}

void WriterCore::noteCompleteBytes() {
  // The muxer writes a fragment whole within one call; flushed at once, a killed program leaves
  // it in the file, and what was written so far ends on a fragment's end.
  avio_flush(format_->pb);
  if (format_->pb->error != 0) {
    noteSystemError(systemErrorOf(format_->pb->error));
    return;
  }
  const std::int64_t complete = avio_tell(format_->pb);
  if (complete == completeBytes_) return;
  completeBytes_ = complete;
  syncInBackground();
}

void WriterCore::startSyncing() {
  if (sync_ == DiskSync::None) return;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  synced_ = std::make_shared<SyncedFile>(fd, path_);
  syncQueue_ = std::make_unique<platform::SerialQueue>("MovieDiskSync");
  // The file's name in its folder: without it a power cut can take the whole file.
  syncQueue_->async([folder = platform::folderOf(path_)] { platform::syncFolderToDisk(folder); });
}

void WriterCore::syncInBackground() {
  if (!synced_ || synced_->syncQueued.exchange(true)) return;
  syncQueue_->async([file = synced_] {
    file->syncQueued = false;
    platform::syncFileData(file->fd, file->path);
  });
}

std::string WriterCore::syncBeforeCompletion() {
  // Whoever is told the movie is finished may move it at once: it is on the disk by then. The
  // last sync runs after the fragments' on their own thread, so none comes after it.
  if (!synced_) return {};
  int error = 0;
  syncQueue_->sync([&] {
    if (!platform::syncFileData(synced_->fd, path_)) error = errno;
  });
  if (error == 0) return {};
  noteSystemError(error);
  return std::string("writing the movie to the disk: ") + std::strerror(error);
}

std::string WriterCore::openTracks(const Item& first) {
  const bool globalHeader = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  auto sink = [this](AVPacket* packet, AVStream*) { return writePacket(packet); };
  if (videoSettings) {
    double rate = 0;  // unknown: the encoder's default
    if (first.kind == Item::Kind::Video && first.sample->duration().isValid() && first.sample->duration().value > 0)
      rate = 1.0 / first.sample->duration().seconds();
    video_ = std::make_unique<FfmpegVideoEncoder>(*videoSettings, sink);
    if (std::string error = video_->open(format_, rate, globalHeader); !error.empty()) return error;
  }
  if (audioSettings) {
    audio_ = std::make_unique<FfmpegAudioEncoder>(*audioSettings, sink);
    if (std::string error = audio_->open(format_, globalHeader); !error.empty()) return error;
  }
  AVDictionary* options = nullptr;
  if (layout_ == MovieLayout::Fragmented) av_dict_set(&options, "movflags", kFragmentFlags, 0);
  const int written = avformat_write_header(format_, &options);
  av_dict_free(&options);
  if (written < 0) {
    noteSystemError(systemErrorOf(written));
    return ffmpegError("writing the movie header", written);
  }
  headerWritten_ = true;
  noteCompleteBytes();
  if (format_->pb->error < 0) return ffmpegError("writing the movie header", format_->pb->error);
  headerBytes_ = completeBytes_;
  return {};
}

std::string WriterCore::encode(const Item& item) {
  MediaTime start;
  {
    std::lock_guard lock(mutex_);
    start = start_;
  }
  const double fromStart = item.sample->presentationTimeStamp().seconds() - start.seconds();
  if (item.kind == Item::Kind::Video) {
    if (!video_ || fromStart < 0) return {};
    const auto ticks = static_cast<std::int64_t>(std::llround(fromStart * FfmpegVideoEncoder::kTimeBase));
    return video_->encode(*item.sample->imageBuffer(), ticks);
  }
  if (!audio_) return {};
  return audio_->encode(*item.sample, fromStart);
}

std::string WriterCore::finishFile() {
  if (!format_) return "the movie file is not open";
  if (!headerWritten_) return "no sample was written";
  if (video_)
    if (std::string error = video_->flush(); !error.empty()) return error;
  if (audio_)
    if (std::string error = audio_->flush(); !error.empty()) return error;
  return writeTrailer();
}

std::string WriterCore::writeTrailer() {
  if (trailerTried_) return {};
  trailerTried_ = true;
  // The last fragment, then the index of the fragments that lets players seek at once.
  int written = av_write_trailer(format_);
  if (written >= 0) {
    noteCompleteBytes();
    written = format_->pb->error;
  } else {
    noteSystemError(systemErrorOf(written));
  }
  return written < 0 ? ffmpegError("closing the movie", written) : std::string();
}

void WriterCore::closeFile() {
  // The encoders refer to the file's streams.
  video_.reset();
  audio_.reset();
  if (!format_) return;
  if (format_->pb) avio_closep(&format_->pb);
  avformat_free_context(format_);
  format_ = nullptr;
}

class FfmpegWriterInput final : public AssetWriterInput {
 public:
  FfmpegWriterInput(MediaType type, std::weak_ptr<WriterCore> core) : type_(type), core_(std::move(core)) {}
  MediaType mediaType() const override { return type_; }
  void setExpectsMediaDataInRealTime(bool) override {}  // every input is fed in real time
  bool isReadyForMoreMediaData() const override {
    auto core = core_.lock();
    return core && core->isReady(type_);
  }
  bool appendSampleBuffer(const std::shared_ptr<SampleBuffer>& sample) override {
    auto core = core_.lock();
    return core && core->append(type_, sample);
  }
  bool added = false;

 private:
  const MediaType type_;
  const std::weak_ptr<WriterCore> core_;
};

class FfmpegAssetWriter final : public AssetWriter {
 public:
  FfmpegAssetWriter(const std::string& path, AssetFileType type, MovieLayout layout, DiskSync sync)
      : core_(std::make_shared<WriterCore>(path, type, layout, sync)) {}
  ~FfmpegAssetWriter() override {
    // A movie left unfinished is closed properly rather than cut off.
    core_->stop();
    core_->joinOrLetGo();
  }

  const std::string& outputPath() const override { return core_->path_; }
  bool canApplyVideoSettings(const VideoOutputSettings& s) const override { return FfmpegVideoEncoder::canApply(s); }
  bool canApplyAudioSettings(const AudioOutputSettings& s) const override { return FfmpegAudioEncoder::canApply(s); }

  AssetWriterInputPtr makeVideoInput(const VideoOutputSettings& s) override {
    if (!canApplyVideoSettings(s)) return nullptr;
    pendingVideo_ = s;
    return std::make_shared<FfmpegWriterInput>(MediaType::Video, core_);
  }
  AssetWriterInputPtr makeAudioInput(const AudioOutputSettings& s) override {
    if (!canApplyAudioSettings(s)) return nullptr;
    pendingAudio_ = s;
    return std::make_shared<FfmpegWriterInput>(MediaType::Audio, core_);
  }
  bool canAddInput(const AssetWriterInputPtr& input) const override {
    auto* ours = dynamic_cast<FfmpegWriterInput*>(input.get());
    if (!ours || ours->added || core_->status() != AssetWriterStatus::Unknown) return false;
    return input->mediaType() == MediaType::Video ? !core_->videoSettings && pendingVideo_
                                                  : !core_->audioSettings && pendingAudio_;
  }
  void addInput(const AssetWriterInputPtr& input) override {
    if (!canAddInput(input)) return;
    static_cast<FfmpegWriterInput*>(input.get())->added = true;
    if (input->mediaType() == MediaType::Video)
      core_->videoSettings = pendingVideo_;
    else
      core_->audioSettings = pendingAudio_;
  }

  bool startWriting() override {
    if (core_->status() != AssetWriterStatus::Unknown) return false;
    return core_->start();
  }
  void startSessionAtSourceTime(MediaTime time) override { core_->setSessionStart(time); }
  void finishWriting(std::function<void()> completion) override { core_->finish(std::move(completion)); }
  void setFailureHandler(std::function<void()> handler) override { core_->setFailureHandler(std::move(handler)); }
  AssetWriterStatus status() const override { return core_->status(); }
  std::string error() const override { return core_->error(); }
  int errorNumber() const override { return core_->errorNumber(); }

 private:
  std::shared_ptr<WriterCore> core_;
  std::optional<VideoOutputSettings> pendingVideo_;  // the settings of the latest input made
  std::optional<AudioOutputSettings> pendingAudio_;
};

}  // namespace

AssetWriterPtr makeFfmpegAssetWriter(const std::string& path, AssetFileType fileType, MovieLayout layout,
                                     DiskSync sync) {
  // The encoders' progress reports are not for the user's terminal; failures come back as errors.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  return std::make_shared<FfmpegAssetWriter>(path, fileType, layout, sync);
}

}  // namespace platform::media::ffmpeg
