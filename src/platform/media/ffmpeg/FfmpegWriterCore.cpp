#include "platform/media/ffmpeg/FfmpegWriterCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/foundation/Thread.h"
#include "platform/media/ffmpeg/FfmpegError.h"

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
// loses only the fragment it was filling and the pictures still in the encoder. Offsets counted
// from each fragment's own index would change the MPEG-4 file's brand from "isom" to "iso5",
// which older players refuse.
constexpr const char* kFragmentFlags = "frag_keyframe+empty_moov";

// FFmpeg gives the system's errors as AVERROR(errno), the negated error number; its own codes
// are tags far outside that range.
int systemErrorOf(int code) { return code < 0 && code > -4096 ? -code : 0; }

}  // namespace

WriterCore::WriterCore(std::string path, AssetFileType type, MovieLayout layout, DiskSync sync, int file)
    : path_(std::move(path)), type_(type), layout_(layout), maxPendingVideo_(kMinPendingVideo), output_(path_, sync, file) {}

WriterCore::~WriterCore() { closeFile(); }

void WriterCore::setSessionStart(MediaTime time) {
  std::lock_guard lock(mutex_);
  start_ = time;
  sessionStarted_ = true;
}

bool WriterCore::isReady(MediaType type) const {
  std::lock_guard lock(mutex_);
  if (status_ != AssetWriterStatus::Writing || finishing_) return false;
  return type == MediaType::Video ? pendingVideo_ < maxPendingVideo_ : pendingAudio_ < kMaxPendingAudio;
}

AssetWriterStatus WriterCore::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::string WriterCore::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

int WriterCore::errorNumber() const {
  std::lock_guard lock(mutex_);
  return errorNumber_;
}

bool WriterCore::syncFailed() const {
  std::lock_guard lock(mutex_);
  return output_.syncError() != 0;
}

void WriterCore::setFailureHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  failureHandler_ = std::move(handler);
}

bool WriterCore::start() {
  const char* muxer = type_ == AssetFileType::QuickTimeMovie ? "mov" : "mp4";
  std::lock_guard lock(mutex_);
  std::string error;
  if (const int made = avformat_alloc_output_context2(&format_, nullptr, muxer, path_.c_str()); made < 0 || !format_) {
    error = ffmpegError("making the movie file", made);
  } else {
    int systemError = 0;
    error = output_.open(format_, &systemError);
    noteSystemError(systemError);
  }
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
  worker_ = platform::Thread::startOwned("AssetWriter", [self = shared_from_this()] { self->run(); });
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
  if (!worker_.wasStarted() || finishing_) return false;
  finishing_ = true;
  queue_.push_back({Item::Kind::Finish, nullptr, std::move(completion)});
  changed_.notify_one();
  return true;
}

void WriterCore::stop() {
  std::lock_guard lock(mutex_);
  if (!worker_.wasStarted() || finishing_) return;
  finishing_ = true;
  queue_.push_back({Item::Kind::Finish, nullptr, {}});
  changed_.notify_one();
}

void WriterCore::run() {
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
      // Done with the file before anyone hears so, also when nobody asked (the writer went
      // unfinished): whoever keeps the movie's lock on the open file it gave keeps it from here
      // on alone.
      output_.close();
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
  if (!output_.isOpen()) return;
  // A fragment torn by a full disk would make players refuse the whole file: it is cut off
  // (shortening a file needs no space). A file no picture reached holds nothing to watch (its
  // header, perhaps some sound, the trailer's index of no fragment) and is not kept, unless its
  // name now leads elsewhere.
  if (pictureWritten_)
    output_.cutTo(completeBytes_);
  else
    output_.removeName();
  // Nothing more is written to it.
  output_.close();
}

int WriterCore::writePacket(AVPacket* packet, const AVStream* stream) {
  // The muxer writes a fragment out when the next key picture comes to it, never with a packet
  // handed over later: what reaches the file with this packet holds pictures only when some were
  // handed over before it.
  const bool picturesBefore = videoPacketsMuxed_ > 0;
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ++videoPacketsMuxed_;
  const std::int64_t before = completeBytes_;
  const int written = av_interleaved_write_frame(format_, packet);
  if (written < 0) {
    noteSystemError(systemErrorOf(written));
    return written;
  }
  noteCompleteBytes();
  // A plain movie's pictures are of no use before its index, written with the trailer.
  if (layout_ == MovieLayout::Fragmented && picturesBefore && completeBytes_ > before) pictureWritten_ = true;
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
  output_.syncSoon();
}

std::string WriterCore::syncBeforeCompletion() {
  // Whoever is told the movie is finished may move it at once: it is on the disk by then, or the
  // writer has failed.
  output_.syncNow();
  return syncFailure();
}

std::string WriterCore::syncFailure() {
  const int error = output_.syncError();
  if (error == 0) return {};
  noteSystemError(error);
  return std::string("writing the movie to the disk: ") + std::strerror(error);
}

std::string WriterCore::openTracks(const Item& first) {
  const bool globalHeader = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  auto sink = [this](AVPacket* packet, AVStream* stream) { return writePacket(packet, stream); };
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
  const std::int64_t before = completeBytes_;
  int written = av_write_trailer(format_);
  if (written >= 0) {
    noteCompleteBytes();
    written = format_->pb->error;
    // Every picture handed to the muxer is in the file now.
    if (written >= 0 && videoPacketsMuxed_ > 0 && completeBytes_ > before) pictureWritten_ = true;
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
  MovieFileOutput::closeOutput(format_);
  avformat_free_context(format_);
  format_ = nullptr;
}

}  // namespace platform::media::ffmpeg
