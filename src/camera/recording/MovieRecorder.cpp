#include "camera/recording/MovieRecorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/naming/FinishedCaptureCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/RecordingLog.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/SystemLog.h"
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
constexpr auto kStopPoll = std::chrono::milliseconds(5);

bool isDecided(Placement placement) { return placement != Placement::Pending && placement != Placement::Placing; }

}  // namespace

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
    if (!recording->placement.compare_exchange_strong(pending, Placement::GivenUp)) continue;
    // A movie whose name was removed or taken while it was recorded stays under no name: its
    // end, should it come before the program's, names it again in the same folder.
    if (recording->lostTemporaryName())
      logNotSavedInTimeNameLost(recording->strOutputVideoFilePath, recording->temporaryPath);
    else
      logNotSavedInTime(recording->strOutputVideoFilePath, recording->temporaryPath);
    // A writer still writing has not finished the movie: what it had not taken and written is
    // lost with the program, which on a starved machine can be much of the recording.
    if (recording->m_AssetWriter && recording->m_AssetWriter->status() == AssetWriterStatus::Writing)
      logNotFinishedInTime(recording->strOutputVideoFilePath, recording->appendedVideoSeconds, recording->offeredSeconds(),
                         recording->droppedVideoFrames, recording->droppedSoundSeconds);
  }
  const auto until = std::chrono::steady_clock::now() + kStopWait;
  for (const std::shared_ptr<MovieRecording>& recording : left)
    while (recording->placement == Placement::Placing && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kStopPoll);
  // A copy the disk still holds (a write or a sync to a slow stick) cannot be waited for: its note
  // and hidden file are removed here, and it names nothing when the disk lets it go. The movie
  // stays in Temp, still locked by its recording while that copy is held.
  for (const std::shared_ptr<MovieRecording>& recording : left) {
    const CopyUnderWay::GivenUp given = recording->copyUnderWay.giveUp();
    Placement placing = Placement::Placing;
    // A copy that has not begun, or is naming its movie, ends by itself and says how.
    if (!given.stoppedACopy || !recording->placement.compare_exchange_strong(placing, Placement::GivenUp)) continue;
    for (const std::string& path : given.removed)
      logRecording(platform::format("<* Quit: %s, left by the copy of the movie that was given up, is removed *>",
                                    path.c_str()));
    // The copy began after the movie's name was settled: temporaryPath is not written any more.
    logNotSavedInTime(recording->strOutputVideoFilePath, recording->temporaryPath);
  }
}

void MovieRecorder::moveAsideUncopiedMovies() {
  const std::string folder = platform::folderOf(deps_.strRecordingTempMP4FilePath);
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (const std::string name = it->path().filename().string(); isTemporaryMovieName(name)) names.push_back(name);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    // A link holds no recording: a recording's movie is a file of its own.
    if (platform::isSymbolicLink(path)) {
      platform::removeFile(path);
      continue;
    }
    // A movie with a note beside it waits with the note for the next start, which learns from it
    // whether the movie is saved already, or which empty name it reserved (a folder not there
    // now): apart, the note would be left to another movie under the name.
    if (hasCaptureNote(path)) continue;
    // A movie locked by its recording, in this program or another running copy, is still
    // written or saved: it is left alone, as is one whose file system cannot tell, and whatever
    // is no regular file (a folder, a pipe) under a movie's name: no recording made it.
    int lockError = 0;
    const std::optional<platform::FileLock> lock = platform::FileLock::tryExclusive(path, &lockError);
    if (!lock) continue;
    // An empty file holds no recording.
    struct stat held{};
    if (::fstat(lock->fd(), &held) != 0) continue;
    if (held.st_size == 0) {
      platform::removeFile(path);
      continue;
    }
    // A movie a quit left here is the only copy of that recording: it waits with the kept
    // captures for the next start.
    const std::string kept = keepFileIn(path, keptCapturesFolder(folder), name);
    logRecording(platform::format("<* An earlier movie was never copied; it is kept at %s *>", kept.c_str()));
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
  if (struct stat made {}; recording->temporaryMovie && ::fstat(recording->temporaryMovie->fd(), &made) == 0) {
    recording->temporaryDevice = made.st_dev;
    recording->temporaryInode = made.st_ino;
  }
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
    logRecording(platform::format("<* Input fail with error: %s *>", recording->writerError.c_str()));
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

void MovieRecorder::microphoneLost() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || recording->finishRequested || recording->microphoneLost.exchange(true)) return;
  logRecording("<* The microphone was lost while recording; the recording goes on without its sound *>");
  tellUserLater(shared_, platform::localizedString("Recording_MicrophoneLost"),
                platform::localizedString("Recording_MicrophoneLost_Details"));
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
  if (reason != RecordingEnd::Stop && reason != RecordingEnd::Quit && deps_.recordingEndedByItself)
    onMainThreadLater(shared_, [](MovieRecorder& recorder) { recorder.deps_.recordingEndedByItself(); });
  // The samples the capture queues hold were captured before this moment: they belong to the
  // movie. Once they are handed over, the finish follows them on the writer queue. The main
  // view's lock outlives the capture queues that run this. A quit that stops the queue before
  // the finish has run drops what is queued before it, not the finish: the writer's end, which it
  // starts, is what saves a movie whose name in Temp was removed again, as the quit says.
  auto closeAndFinish = [lock = &deps_.lock, queue = deps_.writingQueue, shared = shared_, recording] {
    {
      std::lock_guard hold(*lock);
      recording->handOverClosed = true;
    }
    if (queue) queue->asyncEvenIfStopped([shared, recording] { func_FinishWriting(shared, recording); });
  };
  if (deps_.afterQueuedSamples)
    deps_.afterQueuedSamples(std::move(closeAndFinish));
  else
    closeAndFinish();
}
