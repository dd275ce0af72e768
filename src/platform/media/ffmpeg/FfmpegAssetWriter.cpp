/*
 * Puts the writer and input interfaces in front of one WriterCore that they share. Making an input
 * checks its settings and remembers them, adding it passes them to the core, and starting comes
 * last, since inputs are refused once the core's status has left Unknown. Samples then go from an
 * input straight to the core without passing through the writer object. Status, errors and
 * completion are likewise the core's, so the writer keeps no state of its own about the movie
 * being written.
 */
#include "platform/media/ffmpeg/FfmpegAssetWriter.h"

#include <memory>
#include <mutex>
#include <optional>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/media/ffmpeg/FfmpegWriterCore.h"

namespace platform::media::ffmpeg {
namespace {

class FfmpegWriterInput final : public AssetWriterInput {
 public:
  // The weak reference lets a caller keep an input after the writer is gone without holding the
  // core alive.
  FfmpegWriterInput(MediaType type, std::weak_ptr<WriterCore> core) : type_(type), core_(std::move(core)) {}
  MediaType mediaType() const override { return type_; }
  void setExpectsMediaDataInRealTime(bool) override {}  // every input is fed in real time
  bool isReadyForMoreMediaData() const override {
    // Locking keeps the core alive for the length of the call; once it is gone, the input is
    // simply not ready.
    auto core = core_.lock();
    return core && core->isReady(type_);
  }
  bool appendSampleBuffer(const std::shared_ptr<SampleBuffer>& sample) override {
    auto core = core_.lock();
    // False when the core is gone as well as when it does not take the sample.
    return core && core->append(type_, sample);
  }
  // Set by the writer's addInput, so that the same input cannot be added twice.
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
    // A movie left unfinished is closed properly rather than cut off, by the writer's own thread,
    // which holds what it uses. Nothing waits for it here: a slow disk may hold it for as long as
    // it likes, and the end of the process counts it (platform::Thread::joinAllWithin).
    core_->stop();
  }

  const std::string& outputPath() const override { return core_->path_; }
  bool canApplyVideoSettings(const VideoOutputSettings& s) const override { return FfmpegVideoEncoder::canApply(s); }
  bool canApplyAudioSettings(const AudioOutputSettings& s) const override { return FfmpegAudioEncoder::canApply(s); }

  AssetWriterInputPtr makeVideoInput(const VideoOutputSettings& s) override {
    if (!canApplyVideoSettings(s)) return nullptr;
    // Kept here and not given to the core yet: an input that is made but never added leaves the
    // core without video settings, and so does not claim the video place.
    pendingVideo_ = s;
    return std::make_shared<FfmpegWriterInput>(MediaType::Video, core_);
  }
  AssetWriterInputPtr makeAudioInput(const AudioOutputSettings& s) override {
    if (!canApplyAudioSettings(s)) return nullptr;
    pendingAudio_ = s;
    return std::make_shared<FfmpegWriterInput>(MediaType::Audio, core_);
  }
  bool canAddInput(const AssetWriterInputPtr& input) const override {
    // The cast gives null both for a null input and for one of another implementation, so either
    // is refused.
    auto* ours = dynamic_cast<FfmpegWriterInput*>(input.get());
    if (!ours || ours->added || core_->status() != AssetWriterStatus::Unknown) return false;
    // One input of each kind at most: settings already in the core mean that its place is taken.
    return input->mediaType() == MediaType::Video ? !core_->videoSettings && pendingVideo_
                                                  : !core_->audioSettings && pendingAudio_;
  }
  void addInput(const AssetWriterInputPtr& input) override {
    // A refused input is dropped silently, so a caller that needs to know asks canAddInput first.
    // Passing that check is also what makes the static_cast below valid.
    if (!canAddInput(input)) return;
    static_cast<FfmpegWriterInput*>(input.get())->added = true;
    if (input->mediaType() == MediaType::Video)
      core_->videoSettings = pendingVideo_;
    else
      core_->audioSettings = pendingAudio_;
  }

  bool startWriting() override {
    // The core is started only from Unknown; a call in any other state returns false and leaves
    // the core as it is.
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
  bool wrotePicture() const override { return core_->wrotePicture(); }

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
  // The log level belongs to the whole process, so it is set once, by whichever writer is made
  // first, even if several threads make writers together.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  return std::make_shared<FfmpegAssetWriter>(path, fileType, layout, sync, file);
}

}  // namespace platform::media::ffmpeg
