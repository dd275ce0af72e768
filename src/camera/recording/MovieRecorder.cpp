#include "camera/recording/MovieRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "camera/recording/FinishedMovieCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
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

}  // namespace

double MovieRecording::offeredSeconds() const {
  std::lock_guard lock(latestMutex);
  if (!latestOfferedVideo || !firstOfferedVideo.isValid()) return 0;
  return latestOfferedVideo->presentationTimeStamp().seconds() - firstOfferedVideo.seconds();
}

MovieRecorder::MovieRecorder(Dependencies dependencies) : deps_(std::move(dependencies)) {}

MovieRecorder::~MovieRecorder() {
  // Once the program gave up saving, a copy is only waited for while it stops.
  const auto limit = std::chrono::steady_clock::now() + (gaveUp_ ? kStopWait : kFinishWait);
  for (const std::shared_ptr<MovieRecording>& recording : unfinishedRecordings()) {
    if (!recording->finishRequested) continue;
    while (!recording->isFinished && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::shared_ptr<MovieRecording>> MovieRecorder::unfinishedRecordings() const {
  std::lock_guard lock(unfinishedMutex_);
  return unfinished_;
}

void MovieRecorder::markFinished(const std::shared_ptr<MovieRecording>& recording) {
  // Let go of the name first: once the recording counts as finished, the next may take it.
  recording->outputName.release();
  {
    std::lock_guard lock(unfinishedMutex_);
    std::erase(unfinished_, recording);
  }
  recording->isFinished = true;
}

bool MovieRecorder::isTemporaryPathInUse(const std::string& path) const {
  std::lock_guard lock(unfinishedMutex_);
  return std::any_of(unfinished_.begin(), unfinished_.end(),
                     [&](const std::shared_ptr<MovieRecording>& recording) { return recording->temporaryPath == path; });
}

bool MovieRecorder::hasMovieToSave() const {
  std::lock_guard lock(unfinishedMutex_);
  return !unfinished_.empty();
}

void MovieRecorder::endRecordingForQuit() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (recording && !recording->finishRequested) finishRecording(RecordingEnd::Quit);
}

void MovieRecorder::giveUpSaving() {
  gaveUp_ = true;
  const std::vector<std::shared_ptr<MovieRecording>> left = unfinishedRecordings();
  for (const std::shared_ptr<MovieRecording>& recording : left) recording->stopSaving = true;
  // A copy stops within one piece and takes its partial file with it; only then may the
  // program end.
  const auto until = std::chrono::steady_clock::now() + kStopWait;
  for (const std::shared_ptr<MovieRecording>& recording : left) {
    while (!recording->isFinished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPoll);
    if (recording->isFinished && recording->savedInOutputFolder) continue;
    logBoth(platform::format(
        "<* Quit: the movie %s was not saved in time; it stays at %s and goes into the output folder at the next start *>",
        recording->strOutputVideoFilePath.c_str(), recording->temporaryPath.c_str()));
  }
}

void MovieRecorder::moveAsideUncopiedMovie(const std::string& temporaryPath) {
  if (isTemporaryPathInUse(temporaryPath)) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(temporaryPath, error);
  if (!std::filesystem::exists(status)) return;
  // Anything but a file with something in it (a link, an empty file) holds no recording.
  if (!std::filesystem::is_regular_file(status) || !isNonEmptyFile(temporaryPath)) {
    platform::removeFile(temporaryPath);
    return;
  }
  // A movie a quit left here is the only copy of that recording: it waits with the kept
  // captures for the next start.
  const std::string folder = platform::folderOf(temporaryPath);
  const std::string kept = keepFileIn(temporaryPath, keptCapturesFolder(folder),
                                      std::filesystem::path(temporaryPath).filename().string());
  logBoth(platform::format("<* An earlier movie was never copied; it is kept at %s *>", kept.c_str()));
}

bool MovieRecorder::Button_Record_click() {
  const RecordingRequest request = deps_.currentRequest();
  CaptureNamePromise output = deps_.outputVideoFile(request.outputFormat);
  // The movie of a recording still being finished stays where its writer has it.
  moveAsideUncopiedMovie(deps_.strRecordingTempMOVFilePath);
  moveAsideUncopiedMovie(deps_.strRecordingTempMP4FilePath);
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
  // A name beside the usual one while an earlier movie is still being finished there (its
  // writer may not have made its file yet).
  recording->temporaryPath = firstFreeMoviePath(
      *fileType == AssetFileType::QuickTimeMovie ? deps_.strRecordingTempMOVFilePath : deps_.strRecordingTempMP4FilePath,
      [this](const std::string& path) { return isTemporaryPathInUse(path); });
  recording->m_AssetWriter = AssetWriter::create(recording->temporaryPath, *fileType);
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
    std::lock_guard lock(unfinishedMutex_);
    unfinished_.push_back(recording);
  }
  recording_ = recording;
  queuedVideo_ = 0;
  deps_.writeState = WriteState_Recording;
  GlobalVar::sharedInstance().isVideoRecording = true;
  platform::NotificationCenter::defaultCenter().post("event_disableMenuVBtn");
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
    if (queuedVideo_ >= kMaxQueuedVideo) {
      ++recording->droppedVideoFrames;
      return;
    }
    ++queuedVideo_;
  }
  deps_.writingQueue->async([this, recording, type, sampleBuffer] {
    if (type == MediaType::Video) --queuedVideo_;
    func_WriteSampleBuffer(recording, type, sampleBuffer);
  });
}

void MovieRecorder::func_WriteSampleBuffer(const std::shared_ptr<MovieRecording>& recording, MediaType type,
                                           const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  // What was handed over before the end was asked for is still written, also once a newer
  // recording has started: only a failed writer turns it away.
  if (!recording->writerError.empty()) return;
  AssetWriter& writer = *recording->m_AssetWriter;
  if (!recording->isCanWrite && type == MediaType::Video) {
    if (!writer.startWriting()) {
      writerFailed(recording);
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
      writerFailed(recording);
      return;
    }
    if (type == MediaType::Video) ++recording->droppedVideoFrames;
    platform::systemLog(
        platform::format("<* %s input not ready for more media data, dropping buffer *>", mediaTypeName(type)));
    return;
  }
  if (!input->appendSampleBuffer(sampleBuffer)) {
    writerFailed(recording);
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
    platform::runOnMainLater([self = std::weak_ptr<MovieRecorder*>(self_), recording, seconds] {
      const auto alive = self.lock();
      if (!alive) return;
      MovieRecorder& recorder = **alive;
      if (recording == recorder.recording_.get() && !recorder.labelReset_ && !recording->finishRequested)
        recorder.display_RecordingDuration(seconds);
    });
}

void MovieRecorder::microphoneLost() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || recording->finishRequested || recording->microphoneLost.exchange(true)) return;
  logBoth("<* The microphone was lost while recording; the recording goes on without its sound *>");
  tellUserLater(platform::localizedString("Recording_MicrophoneLost"),
                platform::localizedString("Recording_MicrophoneLost_Details"));
}

void MovieRecorder::appendSilenceUntil(MovieRecording& recording, double seconds) {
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

void MovieRecorder::writerFailed(const std::shared_ptr<MovieRecording>& recording) {
  std::string error = recording->m_AssetWriter->error();
  if (error.empty()) error = "the movie writer stopped";
  recording->writerError = error;
  recording->writerCause = writerCause(*recording);
  logBoth(platform::format("<* Input fail with error: %s *>", error.c_str()));
  finishRecording(RecordingEnd::WriterFailed);
}

void MovieRecorder::display_RecordingDuration(std::uint64_t seconds) {
  const std::string text = displayRecordingDuration(static_cast<std::int64_t>(seconds));
  strDisplayDuration_ = text;
  if (deps_.showDuration) deps_.showDuration(text);
}

void MovieRecorder::tellUserLater(const std::string& message, const std::string& informative) {
  if (!deps_.tellUser) return;
  platform::runOnMainLater([self = std::weak_ptr<MovieRecorder*>(self_), message, informative] {
    if (const auto alive = self.lock(); alive && !platform::isQuitting()) (*alive)->deps_.tellUser(message, informative);
  });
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
  if (reason != RecordingEnd::Stop && reason != RecordingEnd::Quit && deps_.recordingEndedByItself)
    platform::runOnMainLater([self = std::weak_ptr<MovieRecorder*>(self_)] {
      if (const auto alive = self.lock()) (*alive)->deps_.recordingEndedByItself();
    });
  // The samples the capture queues hold were captured before this moment: they belong to the
  // movie. Once they are handed over, the finish follows them on the writer queue.
  auto closeAndFinish = [this, recording] {
    {
      std::lock_guard lock(deps_.lock);
      recording->handOverClosed = true;
    }
    if (deps_.writingQueue) deps_.writingQueue->async([this, recording] { func_FinishWriting(recording); });
  };
  if (deps_.afterQueuedSamples)
    deps_.afterQueuedSamples(std::move(closeAndFinish));
  else
    closeAndFinish();
}

void MovieRecorder::appendLatestPicture(MovieRecording& recording) {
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

void MovieRecorder::func_FinishWriting(const std::shared_ptr<MovieRecording>& recording) {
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
    if (const auto message = recordingEndMessage(facts)) tellUserLater(message->message, message->informative);
    markFinished(recording);
    return;
  }
  if (writer.status() == AssetWriterStatus::Writing)
    writer.finishWriting([this, recording] { func_FinishRecordingCompletion(recording); });
  else
    func_FinishRecordingCompletion(recording);
}

void MovieRecorder::func_FinishRecordingCompletion(const std::shared_ptr<MovieRecording>& recording) {
  AssetWriter& writer = *recording->m_AssetWriter;
  if (writer.status() != AssetWriterStatus::Completed) {
    const std::string error = writer.error();
    logBoth(platform::format("<* AssetWriterFinishError: %s *>", error.c_str()));
    if (recording->writerError.empty()) {
      recording->writerError = error.empty() ? "the movie writer stopped" : error;
      recording->writerCause = writerCause(*recording);
    }
  }
  RecordingEndFacts facts;
  facts.reason = recording->endReason;
  // A writer that failed on the way leaves what it wrote until then: that is still the
  // user's recording.
  if (!recording->writerError.empty() && facts.reason == RecordingEnd::Stop) facts.reason = RecordingEnd::WriterFailed;
  facts.hadPicture = true;
  facts.writerCause = recording->writerCause;
  if (recording->stopSaving) {
    // The program ends now: the movie waits where it is for the next start.
    facts.savedPath = recording->temporaryPath;
  } else if (isNonEmptyFile(recording->temporaryPath)) {
    // The copy runs without the main view's lock: the frame path would wait for a large copy.
    const FinishedMovieCopy copy =
        copyFinishedMovie(recording->temporaryPath, recording->outputName,
                          keptCapturesFolder(platform::folderOf(recording->temporaryPath)),
                          [recording] { return !recording->stopSaving; });
    facts.savedInOutputFolder = copy.copied;
    facts.savedPath = copy.savedPath;
    facts.copyCause = copy.cause;
    if (copy.copied)
      logBoth(platform::format("<* Recording saved as %s *>", copy.savedPath.c_str()));
    else
      logBoth(platform::format("<* Recording copy failed: %s; the movie is kept at %s *>", copy.error.c_str(),
                               copy.savedPath.c_str()));
  }
  recording->savedPath = facts.savedPath;
  recording->savedInOutputFolder = facts.savedInOutputFolder;
  if (deps_.update_TableView_Output) platform::runOnMainSync(deps_.update_TableView_Output);
  if (const auto message = recordingEndMessage(facts)) tellUserLater(message->message, message->informative);
  markFinished(recording);
}

std::string MovieRecorder::writerCause(const MovieRecording& recording) {
  const int number = recording.m_AssetWriter->errorNumber();
  if (number == 0) return recording.writerError;
  return platform::causeOfSystemError(number, platform::folderOf(recording.temporaryPath));
}
