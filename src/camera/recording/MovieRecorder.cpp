#include "camera/recording/MovieRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "camera/recording/FinishedMovieCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"

using namespace platform::media;
using Placement = MovieRecording::Placement;

namespace {

// Pictures waiting on the writer queue; the writer bounds its own backlog.
constexpr int kMaxQueuedVideo = 3;

// How long going away waits for a movie being finished: the encoder flushes what it holds.
constexpr auto kFinishWait = std::chrono::seconds(30);
// How long a copy that was told to stop may take to leave the output folder as it found it.
constexpr auto kStopWait = std::chrono::seconds(2);
// How long the last picture of a recording may wait for the encoder to take it.
constexpr auto kLastPictureWait = std::chrono::seconds(2);
constexpr auto kPoll = std::chrono::milliseconds(5);

const char* mediaTypeName(MediaType type) { return type == MediaType::Video ? "vide" : "soun"; }

void logBoth(const std::string& line) {
  platform::systemLog(line);
  WriteLogFile(line + "\n");
}

void logNotSavedInTime(const MovieRecording& recording, const std::string& where) {
  logBoth(platform::format(
      "<* Quit: the movie %s was not saved in time; it stays at %s and goes into the output folder at the next start *>",
      recording.strOutputVideoFilePath.c_str(), where.c_str()));
}

// The writer says when an input can take more only when asked: it is asked again until it can,
// it fails, or the wait is over.
void waitUntilReady(const AssetWriterInput& input, const AssetWriter& writer) {
  const auto until = std::chrono::steady_clock::now() + kLastPictureWait;
  while (!input.isReadyForMoreMediaData() && writer.status() == AssetWriterStatus::Writing &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kPoll);
}

bool isNonEmptyFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

bool isDecided(Placement placement) { return placement != Placement::Pending && placement != Placement::Placing; }

// The writer's failure in the user's words: the system's cause when it gave one.
std::string writerCauseOf(const MovieRecording& recording) {
  const int number = recording.m_AssetWriter->errorNumber();
  if (number == 0) return recording.writerError;
  return platform::causeOfSystemError(number, platform::folderOf(recording.temporaryPath));
}

void appendSilenceUntil(MovieRecording& recording, double seconds) {
  const AudioFormat format = recording.lastAudioFormat;
  const AssetWriterInputPtr& input = recording.m_AudioWriterInput;
  if (!input || format.sampleRate <= 0 || format.channelCount <= 0) return;
  // At most a second a buffer, as a microphone delivers it in pieces.
  while (seconds > recording.audioEndSeconds && input->isReadyForMoreMediaData()) {
    const double gap = std::min(seconds - recording.audioEndSeconds, 1.0);
    const auto frames = static_cast<std::size_t>(std::llround(gap * format.sampleRate));
    if (frames == 0) return;
    const MediaTime at = MediaTime::make(std::llround(recording.audioEndSeconds * kMediaClockTimescale), kMediaClockTimescale);
    auto silence = SampleBuffer::makeAudio(format, std::vector<std::int16_t>(frames * format.channelCount, 0), at);
    if (!input->appendSampleBuffer(silence)) return;
    recording.audioEndSeconds += static_cast<double>(frames) / format.sampleRate;
  }
}

void appendLatestPicture(MovieRecording& recording) {
  std::shared_ptr<SampleBuffer> latest;
  {
    std::lock_guard lock(recording.latestMutex);
    latest = recording.latestOfferedVideo;
  }
  if (!latest || !recording.m_VideoWriterInput || !recording.writerError.empty() ||
      latest->presentationTimeStamp().seconds() <= recording.lastAppendedVideo.seconds())
    return;
  // The movie ends with the last picture before the stop, even when the encoder was behind.
  waitUntilReady(*recording.m_VideoWriterInput, *recording.m_AssetWriter);
  if (recording.m_VideoWriterInput->isReadyForMoreMediaData() && recording.m_VideoWriterInput->appendSampleBuffer(latest))
    recording.lastAppendedVideo = latest->presentationTimeStamp();
}

// Gives a movie whose name was removed or taken while it was recorded a name again, from the
// descriptor that still holds it. False when it has none: nothing of it can be saved. onDisk
// turns false when its copy may not have reached the disk.
bool nameAgainIfLost(MovieRecording& recording, bool& onDisk) {
  TemporaryMovieFile& movie = *recording.temporaryMovie;
  if (movie.isNamed()) return true;
  const std::string lost = movie.path();
  if (!movie.nameAgain(recording.temporaryPath)) {
    const int error = errno;
    if (!movie.isNamed()) {
      logBoth(platform::format("<* The movie %s lost its name while it was recorded and could not be saved again: %s *>",
                               lost.c_str(), std::strerror(error)));
      return false;
    }
    onDisk = false;
  }
  recording.temporaryPath = movie.path();
  logBoth(platform::format("<* The movie %s lost its name while it was recorded; it was saved again as %s *>", lost.c_str(),
                           movie.path().c_str()));
  return true;
}

// Puts the finished movie in the output folder, or, where the output folder does not take it
// or the disk may not hold it, with the kept captures; the end's facts say where.
void placeMovie(MovieRecording& recording, RecordingEndFacts& facts) {
  bool onDisk = !recording.m_AssetWriter->syncFailed();
  if (!recording.temporaryMovie || !nameAgainIfLost(recording, onDisk) || !isNonEmptyFile(recording.temporaryPath))
    return;
  const std::string keptFolder = keptCapturesFolder(platform::folderOf(recording.temporaryPath));
  if (recording.stopSaving) {
    // The program ends now: the movie waits where it is for the next start.
    facts.savedPath = recording.temporaryPath;
    logNotSavedInTime(recording, facts.savedPath);
    return;
  }
  if (!onDisk) {
    // The disk refused what was written: the file may read whole while the disk lost part of
    // it, so it is not called saved. It waits with the kept captures, on its own disk.
    facts.savedPath = keepFileIn(recording.temporaryPath, keptFolder,
                                 std::filesystem::path(recording.strOutputVideoFilePath).filename().string());
    facts.copyCause = recording.writerCause;
    logBoth(platform::format("<* Recording not saved: the disk did not keep all of it; the movie is kept at %s *>",
                             facts.savedPath.c_str()));
    return;
  }
  // The copy runs without the main view's lock: the frame path would wait for a large copy.
  const FinishedMovieCopy copy = copyFinishedMovie(recording.temporaryPath, recording.outputName, keptFolder,
                                                   [&recording] { return !recording.stopSaving; });
  facts.savedInOutputFolder = copy.copied;
  facts.savedPath = copy.savedPath;
  facts.copyCause = copy.cause;
  if (copy.copied)
    logBoth(platform::format("<* Recording saved as %s *>", copy.savedPath.c_str()));
  else if (copy.stopped)
    logNotSavedInTime(recording, copy.savedPath);
  else
    logBoth(platform::format("<* Recording copy failed: %s; the movie is kept at %s *>", copy.error.c_str(),
                             copy.savedPath.c_str()));
}

}  // namespace

double MovieRecording::offeredSeconds() const {
  std::lock_guard lock(latestMutex);
  if (!latestOfferedVideo || !firstOfferedVideo.isValid()) return 0;
  return latestOfferedVideo->presentationTimeStamp().seconds() - firstOfferedVideo.seconds();
}

MovieRecorder::MovieRecorder(Dependencies dependencies) : deps_(std::move(dependencies)) { shared_->recorder = self_; }

MovieRecorder::~MovieRecorder() {
  // Once the program gave up saving, a copy is only waited for while it stops.
  const auto limit = std::chrono::steady_clock::now() + (gaveUp_ ? kStopWait : kFinishWait);
  for (const std::shared_ptr<MovieRecording>& recording : unfinishedRecordings()) {
    if (!recording->finishRequested) continue;
    while (!isDecided(recording->placement) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::shared_ptr<MovieRecording>> MovieRecorder::unfinishedRecordings() const {
  std::lock_guard lock(shared_->unfinishedMutex);
  return shared_->unfinished;
}

void MovieRecorder::markFinished(Shared& shared, const std::shared_ptr<MovieRecording>& recording) {
  // Let go of the name first: once the recording counts as finished, the next may take it.
  recording->outputName.release();
  {
    std::lock_guard lock(shared.unfinishedMutex);
    std::erase(shared.unfinished, recording);
  }
  recording->isFinished = true;
}

void MovieRecorder::onMainThreadLater(const std::shared_ptr<Shared>& shared, std::function<void(MovieRecorder&)> step) {
  platform::runOnMainLater([recorder = shared->recorder, step = std::move(step)] {
    if (const auto alive = recorder.lock()) step(**alive);
  });
}

void MovieRecorder::tellUserLater(const std::shared_ptr<Shared>& shared, const std::string& message,
                                  const std::string& informative) {
  onMainThreadLater(shared, [message, informative](MovieRecorder& recorder) {
    if (recorder.deps_.tellUser && !platform::isQuitting()) recorder.deps_.tellUser(message, informative);
  });
}

bool MovieRecorder::hasMovieToSave() const {
  std::lock_guard lock(shared_->unfinishedMutex);
  return !shared_->unfinished.empty();
}

void MovieRecorder::endRecordingForQuit() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (recording && !recording->finishRequested) finishRecording(RecordingEnd::Quit);
}

void MovieRecorder::giveUpSaving() {
  gaveUp_ = true;
  const std::vector<std::shared_ptr<MovieRecording>> left = unfinishedRecordings();
  for (const std::shared_ptr<MovieRecording>& recording : left) recording->stopSaving = true;
  // A movie whose end has not begun placing it stays in the temporary folder; the end, when it
  // comes, leaves it there. One being placed is told to stop: a copy then takes its partial
  // file with it, and the end says where the movie stays. The program ends once that is done,
  // or the wait for it is over.
  for (const std::shared_ptr<MovieRecording>& recording : left) {
    Placement pending = Placement::Pending;
    if (recording->placement.compare_exchange_strong(pending, Placement::GivenUp))
      logNotSavedInTime(*recording, recording->temporaryPath);
  }
  const auto until = std::chrono::steady_clock::now() + kStopWait;
  for (const std::shared_ptr<MovieRecording>& recording : left)
    while (recording->placement == Placement::Placing && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kPoll);
}

void MovieRecorder::moveAsideUncopiedMovies() {
  const std::string folder = platform::folderOf(deps_.strRecordingTempMP4FilePath);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!isTemporaryMovieName(name)) continue;
    const std::string path = it->path().string();
    const std::filesystem::file_status status = it->symlink_status(error);
    if (error) return;
    // A link holds no recording: a recording's movie is a file of its own.
    if (std::filesystem::is_symlink(status)) {
      platform::removeFile(path);
      continue;
    }
    // A movie locked by its recording, in this program or another running copy, is still
    // written or saved: it is left alone, as is one whose file system cannot tell.
    int lockError = 0;
    const std::optional<platform::FileLock> lock = platform::FileLock::tryExclusive(path, &lockError);
    if (!lock) continue;
    // An empty file holds no recording.
    if (!isNonEmptyFile(path)) {
      platform::removeFile(path);
      continue;
    }
    // A movie a quit left here is the only copy of that recording: it waits with the kept
    // captures for the next start.
    const std::string kept = keepFileIn(path, keptCapturesFolder(folder), name);
    logBoth(platform::format("<* An earlier movie was never copied; it is kept at %s *>", kept.c_str()));
  }
}

bool MovieRecorder::Button_Record_click() {
  const RecordingRequest request = deps_.currentRequest();
  CaptureNamePromise output = deps_.outputVideoFile(request.outputFormat);
  moveAsideUncopiedMovies();
  labelReset_ = false;
  if (output.empty()) {
    platform::systemLog("<* Recording has no output path *>");
    return false;
  }
  pendingOutputName_ = std::move(output);
  return initAssetWriterInputAndOutput();
}

void MovieRecorder::Button_StopRecord_click() {
  finishRecording();
  labelReset_ = true;
  strDisplayDuration_ = std::string("00:00:00");
  if (deps_.showDuration) deps_.showDuration("00:00:00");
}

bool MovieRecorder::initAssetWriterInputAndOutput() {
  const RecordingRequest request = deps_.currentRequest();
  const std::optional<AssetFileType> fileType = recordingFileType(request.outputFormat);
  // No writer of an earlier recording is reused for a format that cannot be written.
  if (!fileType) {
    platform::systemLog(platform::format("<* Recording output format %d is not supported *>", request.outputFormat));
    return false;
  }
  auto recording = std::make_shared<MovieRecording>();
  recording->fileType = *fileType;
  recording->outputName = std::move(pendingOutputName_);
  recording->strOutputVideoFilePath = recording->outputName.path();
  // A name of its own, beside the usual one while an earlier movie (of this program or another
  // running copy) still has that.
  const std::string& base =
      *fileType == AssetFileType::QuickTimeMovie ? deps_.strRecordingTempMOVFilePath : deps_.strRecordingTempMP4FilePath;
  int fileError = 0;
  recording->temporaryMovie = TemporaryMovieFile::create(base, &fileError);
  recording->temporaryPath = recording->temporaryMovie ? recording->temporaryMovie->path() : base;
  recording->m_AssetWriter = AssetWriter::create(recording->temporaryPath, *fileType,
                                                 recording->temporaryMovie ? recording->temporaryMovie->fd() : -1);
  AssetWriter& writer = *recording->m_AssetWriter;

  if (request.withVideo) {
    const VideoOutputSettings settings = recordingVideoSettings(
        recordingSize(request.formatWidth, request.formatHeight, request.softwareRotate, request.rotateIndex));
    if (writer.canApplyVideoSettings(settings)) {
      recording->m_VideoWriterInput = writer.makeVideoInput(settings);
      recording->m_VideoWriterInput->setExpectsMediaDataInRealTime(true);
      if (writer.canAddInput(recording->m_VideoWriterInput)) writer.addInput(recording->m_VideoWriterInput);
    }
  }
  if (request.withAudio) {
    const AudioOutputSettings settings = recordingAudioSettings(request.videoQuality);
    if (writer.canApplyAudioSettings(settings)) {
      recording->m_AudioWriterInput = writer.makeAudioInput(settings);
      recording->m_AudioWriterInput->setExpectsMediaDataInRealTime(true);
      if (writer.canAddInput(recording->m_AudioWriterInput)) writer.addInput(recording->m_AudioWriterInput);
    }
  }

  {
    std::lock_guard lock(shared_->unfinishedMutex);
    shared_->unfinished.push_back(recording);
  }
  recording_ = recording;
  shared_->queuedVideo = 0;
  deps_.writeState = WriteState_Recording;
  GlobalVar::sharedInstance().isVideoRecording = true;
  platform::NotificationCenter::defaultCenter().post("event_disableMenuVBtn");
  if (!recording->temporaryMovie) {
    // Nothing can be recorded without a file: the recording ends as one whose writer failed.
    recording->writerError = std::string("making the movie file: ") + std::strerror(fileError);
    recording->writerCause = platform::causeOfSystemError(fileError, platform::folderOf(base));
    logBoth(platform::format("<* Input fail with error: %s *>", recording->writerError.c_str()));
    finishRecording(RecordingEnd::WriterFailed);
  }
  return true;
}

bool MovieRecorder::convert_CombineOutput_CIImage2CMSampleBufferRef(
    const SampleBuffer& cameraSample, const std::shared_ptr<const PixelBuffer>& composite) {
  m_writeVideoOutBuf.reset();
  if (!composite) return false;
  // The picture is handed on, not copied: nobody writes a published picture, and the movie's
  // writer only reads it (a sample carries its picture as a buffer its producer may fill).
  m_writeVideoOutBuf = SampleBuffer::makeVideo(std::const_pointer_cast<PixelBuffer>(composite), cameraSample.timing());
  return m_writeVideoOutBuf != nullptr;
}

void MovieRecorder::appendVideoSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  appendSampleBuffer(sampleBuffer, MediaType::Video);
}

void MovieRecorder::appendAudioSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  appendSampleBuffer(sampleBuffer, MediaType::Audio);
}

bool MovieRecorder::isTakingSamples() const {
  if (deps_.writeState == WriteState_Recording) return true;
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  return recording && recording->finishRequested && !recording->handOverClosed;
}

void MovieRecorder::appendSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer, MediaType type) {
  std::lock_guard lock(deps_.lock);
  if (!sampleBuffer || !isTakingSamples()) {
    platform::systemLog("<* Recording not ready yer! *>");
    return;
  }
  std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || !deps_.writingQueue) return;
  if (type == MediaType::Video) {
    {
      std::lock_guard latest(recording->latestMutex);
      if (!recording->firstOfferedVideo.isValid()) recording->firstOfferedVideo = sampleBuffer->presentationTimeStamp();
      recording->latestOfferedVideo = sampleBuffer;
    }
    ++recording->offeredVideoFrames;
    // A picture dropped here that turns out to be the last one is still written at the end.
    if (shared_->queuedVideo >= kMaxQueuedVideo) {
      ++recording->droppedVideoFrames;
      return;
    }
    ++shared_->queuedVideo;
  }
  deps_.writingQueue->async([shared = shared_, recording, type, sampleBuffer] {
    if (type == MediaType::Video) --shared->queuedVideo;
    func_WriteSampleBuffer(shared, recording, type, sampleBuffer);
  });
}

void MovieRecorder::func_WriteSampleBuffer(const std::shared_ptr<Shared>& shared,
                                           const std::shared_ptr<MovieRecording>& recording, MediaType type,
                                           const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  // What was handed over before the end was asked for is still written, also once a newer
  // recording has started: only a failed writer turns it away.
  if (!recording->writerError.empty()) return;
  AssetWriter& writer = *recording->m_AssetWriter;
  if (!recording->isCanWrite && type == MediaType::Video) {
    if (!writer.startWriting()) {
      writerFailed(shared, recording);
      return;
    }
    recording->cmTime_Start = sampleBuffer->presentationTimeStamp();
    writer.startSessionAtSourceTime(recording->cmTime_Start);
    recording->isCanWrite = true;
    recording->dbStartTime = recording->cmTime_Start.seconds();
  }
  const AssetWriterInputPtr& input = type == MediaType::Video ? recording->m_VideoWriterInput : recording->m_AudioWriterInput;
  // Sound before the first picture has no place in the movie yet.
  if (!input || !recording->isCanWrite) return;

  // Once the end is asked for, what is still to write was captured before it: it is waited
  // for, not dropped.
  if (recording->finishRequested) waitUntilReady(*input, writer);
  if (!input->isReadyForMoreMediaData()) {
    // A writer that failed is never ready again: the recording ends with what it holds.
    if (writer.status() == AssetWriterStatus::Failed) {
      writerFailed(shared, recording);
      return;
    }
    if (type == MediaType::Video) ++recording->droppedVideoFrames;
    platform::systemLog(
        platform::format("<* %s input not ready for more media data, dropping buffer *>", mediaTypeName(type)));
    return;
  }
  if (!input->appendSampleBuffer(sampleBuffer)) {
    writerFailed(shared, recording);
    return;
  }
  if (type != MediaType::Video) {
    const AudioFormat& format = sampleBuffer->audioFormat();
    if (format.sampleRate > 0)
      recording->audioEndSeconds =
          sampleBuffer->presentationTimeStamp().seconds() + static_cast<double>(sampleBuffer->numSamples()) / format.sampleRate;
    recording->lastAudioFormat = format;
    recording->microphoneLost = false;
    return;
  }
  if (recording->microphoneLost) appendSilenceUntil(*recording, sampleBuffer->presentationTimeStamp().seconds());
  recording->lastAppendedVideo = sampleBuffer->presentationTimeStamp();
  recording->cmTime_Current = sampleBuffer->presentationTimeStamp();
  recording->dbCurrentTime = recording->cmTime_Current.seconds();
  const double elapsed = recording->dbCurrentTime - recording->dbStartTime;
  const auto seconds = static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 0);
  // The label shows whole seconds: it is sent to the main thread only when they change.
  const bool changed = seconds != recording->nDurationTime || recording->strDurationTime.empty();
  recording->nDurationTime = seconds;
  recording->strDurationTime = std::to_string(seconds);
  if (changed && !recording->finishRequested)
    onMainThreadLater(shared, [recording, seconds](MovieRecorder& recorder) {
      if (recording == recorder.recording_.get() && !recorder.labelReset_ && !recording->finishRequested)
        recorder.display_RecordingDuration(seconds);
    });
}

void MovieRecorder::microphoneLost() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || recording->finishRequested || recording->microphoneLost.exchange(true)) return;
  logBoth("<* The microphone was lost while recording; the recording goes on without its sound *>");
  tellUserLater(shared_, platform::localizedString("Recording_MicrophoneLost"),
                platform::localizedString("Recording_MicrophoneLost_Details"));
}

void MovieRecorder::writerFailed(const std::shared_ptr<Shared>& shared, const std::shared_ptr<MovieRecording>& recording) {
  std::string error = recording->m_AssetWriter->error();
  if (error.empty()) error = "the movie writer stopped";
  recording->writerError = error;
  recording->writerCause = writerCauseOf(*recording);
  logBoth(platform::format("<* Input fail with error: %s *>", error.c_str()));
  // Samples still queued behind this one are turned away by the error. The recording is ended
  // from the main thread, if it still runs by then.
  onMainThreadLater(shared, [recording](MovieRecorder& recorder) {
    if (recording == recorder.recording_.get() && !recording->finishRequested)
      recorder.finishRecording(RecordingEnd::WriterFailed);
  });
}

void MovieRecorder::display_RecordingDuration(std::uint64_t seconds) {
  const std::string text = displayRecordingDuration(static_cast<std::int64_t>(seconds));
  strDisplayDuration_ = text;
  if (deps_.showDuration) deps_.showDuration(text);
}

void MovieRecorder::finishRecording(RecordingEnd reason) {
  deps_.writeState = WriteState_Stopped;
  GlobalVar::sharedInstance().isVideoRecording = false;
  platform::NotificationCenter::defaultCenter().post("event_enableMenuVBtn");

  std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording) return;
  if (recording->finishRequested.exchange(true)) return;
  // Read only by the tasks queued below, after this write.
  recording->endReason = reason;
  if ((reason == RecordingEnd::CameraLost || reason == RecordingEnd::WriterFailed) && deps_.recordingEndedByItself)
    onMainThreadLater(shared_, [](MovieRecorder& recorder) { recorder.deps_.recordingEndedByItself(); });
  // The samples the capture queues hold were captured before this moment: they belong to the
  // movie. Once they are handed over, the finish follows them on the writer queue. The main
  // view's lock outlives the capture queues that run this.
  auto closeAndFinish = [lock = &deps_.lock, queue = deps_.writingQueue, shared = shared_, recording] {
    {
      std::lock_guard hold(*lock);
      recording->handOverClosed = true;
    }
    if (queue) queue->async([shared, recording] { func_FinishWriting(shared, recording); });
  };
  if (deps_.afterQueuedSamples)
    deps_.afterQueuedSamples(std::move(closeAndFinish));
  else
    closeAndFinish();
}

void MovieRecorder::func_FinishWriting(const std::shared_ptr<Shared>& shared, const std::shared_ptr<MovieRecording>& recording) {
  if (recording->isCanWrite) appendLatestPicture(*recording);
  // The silence reaches the end of the last picture, as the sound would have.
  if (recording->isCanWrite && recording->microphoneLost) {
    std::shared_ptr<SampleBuffer> latest;
    {
      std::lock_guard lock(recording->latestMutex);
      latest = recording->latestOfferedVideo;
    }
    const double frame = latest && latest->duration().isValid() ? latest->duration().seconds() : 0;
    appendSilenceUntil(*recording, recording->lastAppendedVideo.seconds() + frame);
  }
  if (recording->droppedVideoFrames > 0)
    platform::systemLog(platform::format("<* Recording dropped %llu frames while the encoder was behind *>",
                                         static_cast<unsigned long long>(recording->droppedVideoFrames.load())));
  AssetWriter& writer = *recording->m_AssetWriter;
  if (!recording->isCanWrite) {
    logBoth("<* Recording ended before its first picture: no movie was written *>");
    RecordingEndFacts facts;
    facts.reason = recording->endReason;
    facts.writerCause = recording->writerCause;
    if (const auto message = recordingEndMessage(facts)) tellUserLater(shared, message->message, message->informative);
    // Its empty file is no movie.
    if (recording->temporaryMovie && recording->temporaryMovie->isNamed()) platform::removeFile(recording->temporaryPath);
    recording->temporaryMovie.reset();
    recording->placement = Placement::NotPlaced;
    markFinished(*shared, recording);
    return;
  }
  if (writer.status() == AssetWriterStatus::Writing)
    writer.finishWriting([shared, recording] { func_FinishRecordingCompletion(shared, recording); });
  else
    func_FinishRecordingCompletion(shared, recording);
}

void MovieRecorder::func_FinishRecordingCompletion(const std::shared_ptr<Shared>& shared,
                                                   const std::shared_ptr<MovieRecording>& recording) {
  AssetWriter& writer = *recording->m_AssetWriter;
  if (writer.status() != AssetWriterStatus::Completed) {
    const std::string error = writer.error();
    logBoth(platform::format("<* AssetWriterFinishError: %s *>", error.c_str()));
    if (recording->writerError.empty()) {
      recording->writerError = error.empty() ? "the movie writer stopped" : error;
      recording->writerCause = writerCauseOf(*recording);
    }
  }
  RecordingEndFacts facts;
  facts.reason = recording->endReason;
  // A writer that failed on the way leaves what it wrote until then: that is still the
  // user's recording.
  if (!recording->writerError.empty() && facts.reason == RecordingEnd::Stop) facts.reason = RecordingEnd::WriterFailed;
  facts.hadPicture = true;
  facts.writerCause = recording->writerCause;
  Placement pending = Placement::Pending;
  if (recording->placement.compare_exchange_strong(pending, Placement::Placing)) {
    placeMovie(*recording, facts);
    recording->savedPath = facts.savedPath;
    recording->savedInOutputFolder = facts.savedInOutputFolder;
    recording->placement = facts.savedInOutputFolder ? Placement::Placed : Placement::NotPlaced;
  } else {
    // The quit gave up before this end began: the movie stays where it is.
    facts.savedPath = recording->temporaryPath;
    recording->savedPath = facts.savedPath;
  }
  // Placed or kept, the movie is no longer this recording's to guard.
  recording->temporaryMovie.reset();
  platform::runOnMainSync([recorder = shared->recorder] {
    if (const auto alive = recorder.lock(); alive && (*alive)->deps_.update_TableView_Output)
      (*alive)->deps_.update_TableView_Output();
  });
  if (const auto message = recordingEndMessage(facts)) tellUserLater(shared, message->message, message->informative);
  markFinished(*shared, recording);
}
