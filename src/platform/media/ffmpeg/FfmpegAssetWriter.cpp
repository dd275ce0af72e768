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
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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

// The movie file as the writer and its syncing thread share it: one descriptor, written by the
// writer's thread and synced by the syncing one (a sync covers the file, whichever descriptor
// asks), kept open while a sync may still come.
struct MovieFile {
  MovieFile(int fd, std::string path) : fd(fd), path(std::move(path)) {}
  ~MovieFile() { ::close(fd); }
  const int fd;
  const std::string path;
  // A sync is queued and has not started: a fragment written meanwhile is covered by it.
  std::atomic<bool> syncQueued{false};
  // The error number of the first sync the disk refused; 0 while none did. The system reports a
  // lost write once to each open file, so a later sync on the same file may well succeed: the
  // first failure is the one that counts.
  std::atomic<int> syncError{0};

  bool sync() {
    if (platform::syncFileData(fd, path)) return true;
    int none = 0;
    syncError.compare_exchange_strong(none, errno);
    return false;
  }
  // Whether the name still leads to this file: nobody removed or replaced it meanwhile.
  bool isNamed() const {
    struct stat own{}, named{};
    return ::fstat(fd, &own) == 0 && ::lstat(path.c_str(), &named) == 0 && own.st_dev == named.st_dev &&
           own.st_ino == named.st_ino;
  }
};

// The muxer writes through these, into the file's own descriptor rather than a file it would
// open by name. Every byte is written or the call fails: the muxer does not ask again for the rest.
int writeToFile(void* opaque, std::uint8_t* bytes, int size) {
  auto* file = static_cast<MovieFile*>(opaque);
  if (!platform::writeAll(file->fd, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))))
    return AVERROR(errno);
  return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<MovieFile*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat status{};
    return ::fstat(file->fd, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  const off_t at = ::lseek(file->fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

// The muxer's buffer in front of the file, as large as FFmpeg's own file output uses.
constexpr int kFileBufferBytes = 32768;

// FFmpeg gives the system's errors as AVERROR(errno), the negated error number; its own codes
// are tags far outside that range.
int systemErrorOf(int code) { return code < 0 && code > -4096 ? -code : 0; }

// What the writer object and its thread share; the thread keeps it alive while it runs.
class WriterCore : public std::enable_shared_from_this<WriterCore> {
 public:
  // file: an open descriptor of the movie's file, or -1 to make the file at path at the start.
  WriterCore(std::string path, AssetFileType type, MovieLayout layout, DiskSync sync, int file)
      : path_(std::move(path)), type_(type), layout_(layout), sync_(sync) {
    if (file >= 0 && (givenFile_ = ::fcntl(file, F_DUPFD_CLOEXEC, 0)) < 0) givenFileError_ = errno;
  }
  ~WriterCore() {
    closeFile();
    if (givenFile_ >= 0 && !file_) ::close(givenFile_);
  }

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
  bool syncFailed() const {
    std::lock_guard lock(mutex_);
    return file_ && file_->syncError != 0;
  }
  void setFailureHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    failureHandler_ = std::move(handler);
  }
  void joinOrLetGo();

 private:
  void run();
  std::string openFile();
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
  std::string syncFailure();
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
  // The file, once writing started (set by start(), under mutex_, before the thread begins).
  std::shared_ptr<MovieFile> file_;
  int givenFile_ = -1;       // the caller's file, until start() hands it to file_
  int givenFileError_ = 0;   // why it could not be taken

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
  // The syncing thread; none with DiskSync::None. Declared last, so that the queue and its
  // thread go first.
  std::unique_ptr<platform::SerialQueue> syncQueue_;
};

bool WriterCore::start() {
  const char* muxer = type_ == AssetFileType::QuickTimeMovie ? "mov" : "mp4";
  std::string error;
  if (const int made = avformat_alloc_output_context2(&format_, nullptr, muxer, path_.c_str()); made < 0 || !format_)
    error = ffmpegError("making the movie file", made);
  else
    error = openFile();
  if (error.empty()) startSyncing();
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

std::string WriterCore::openFile() {
  int fd = std::exchange(givenFile_, -1);
  if (fd < 0 && givenFileError_ == 0) fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = givenFileError_ != 0 ? givenFileError_ : errno;
    noteSystemError(error);
    return std::string("opening the movie file: ") + std::strerror(error);
  }
  auto file = std::make_shared<MovieFile>(fd, path_);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kFileBufferBytes));
  format_->pb = buffer ? avio_alloc_context(buffer, kFileBufferBytes, 1, file.get(), nullptr, &writeToFile, &seekInFile)
                       : nullptr;
  if (!format_->pb) {
    av_free(buffer);
    return "opening the movie file: out of memory";
  }
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  return {};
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
      // A fragment the disk refused is as lost as one that could not be written: the movie
      // ends here rather than go on as if it were safe.
      if (error.empty()) error = syncFailure();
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
  if (!file_) return;
  // A fragment torn by a full disk would make players refuse the whole file: it is cut off
  // (shortening a file needs no space). A file without a whole fragment holds no picture and is
  // not kept, unless its name now leads elsewhere.
  if (completeBytes_ > headerBytes_) {
    if (::ftruncate(file_->fd, completeBytes_) == 0 && syncQueue_) file_->sync();
  } else if (file_->isNamed()) {
    ::unlink(path_.c_str());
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
  syncQueue_ = std::make_unique<platform::SerialQueue>("MovieDiskSync");
  // The file's name in its folder: without it a power cut can take the whole file.
  syncQueue_->async([file = file_, folder = platform::folderOf(path_)] {
    if (!platform::syncFolderToDisk(folder)) {
      int none = 0;
      file->syncError.compare_exchange_strong(none, errno);
    }
  });
}

void WriterCore::syncInBackground() {
  if (!syncQueue_ || file_->syncQueued.exchange(true)) return;
  syncQueue_->async([file = file_] {
    file->syncQueued = false;
    file->sync();
  });
}

std::string WriterCore::syncBeforeCompletion() {
  // Whoever is told the movie is finished may move it at once: it is on the disk by then. The
  // last sync runs after the fragments' on their own thread, so none comes after it.
  if (syncQueue_) syncQueue_->sync([this] { file_->sync(); });
  return syncFailure();
}

std::string WriterCore::syncFailure() {
  const int error = file_ ? file_->syncError.load() : 0;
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
  if (format_->pb) {
    avio_flush(format_->pb);
    av_freep(&format_->pb->buffer);
    avio_context_free(&format_->pb);
  }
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
  FfmpegAssetWriter(const std::string& path, AssetFileType type, MovieLayout layout, DiskSync sync, int file)
      : core_(std::make_shared<WriterCore>(path, type, layout, sync, file)) {}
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
  bool syncFailed() const override { return core_->syncFailed(); }

 private:
  std::shared_ptr<WriterCore> core_;
  std::optional<VideoOutputSettings> pendingVideo_;  // the settings of the latest input made
  std::optional<AudioOutputSettings> pendingAudio_;
};

}  // namespace

AssetWriterPtr makeFfmpegAssetWriter(const std::string& path, AssetFileType fileType, MovieLayout layout,
                                     DiskSync sync, int file) {
  // The encoders' progress reports are not for the user's terminal; failures come back as errors.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  return std::make_shared<FfmpegAssetWriter>(path, fileType, layout, sync, file);
}

}  // namespace platform::media::ffmpeg
