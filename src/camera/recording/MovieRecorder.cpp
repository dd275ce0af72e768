#include "camera/recording/MovieRecorder.h"

#include <chrono>
#include <thread>

#include "camera/recording/FinishedMovieCopy.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/media/FourCC.h"
#include "state/GlobalVar.h"

using namespace platform::media;

namespace {

// Pictures waiting on the writer queue; the writer bounds its own backlog.
constexpr int kMaxQueuedVideo = 3;
// Buffers kept for reuse per size; more are made (and let go) only while the writer holds many.
constexpr std::size_t kBuffersPerSize = 12;

// How long going away waits for a movie being finished: the encoder flushes what it holds.
constexpr auto kFinishWait = std::chrono::seconds(30);

const char* mediaTypeName(MediaType type) { return type == MediaType::Video ? "vide" : "soun"; }

}  // namespace

MovieRecorder::MovieRecorder(Dependencies dependencies) : deps_(std::move(dependencies)) {}

MovieRecorder::~MovieRecorder() {
  const std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || !recording->finishRequested) return;
  const auto limit = std::chrono::steady_clock::now() + kFinishWait;
  while (!recording->isFinished && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool MovieRecorder::Button_Record_click() {
  const RecordingRequest request = deps_.currentRequest();
  const std::string output = deps_.outputVideoFilePath(request.outputFormat);
  platform::removeFile(deps_.strRecordingTempMOVFilePath);
  platform::removeFile(deps_.strRecordingTempMP4FilePath);
  labelReset_ = false;
  if (output.empty()) {
    platform::systemLog("<* Recording has no output path *>");
    return false;
  }
  pendingOutputPath_ = output;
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
  recording->strOutputVideoFilePath = pendingOutputPath_;
  recording->temporaryPath =
      *fileType == AssetFileType::QuickTimeMovie ? deps_.strRecordingTempMOVFilePath : deps_.strRecordingTempMP4FilePath;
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

  recording_ = recording;
  queuedVideo_ = 0;
  deps_.writeState = WriteState_Recording;
  GlobalVar::sharedInstance().isVideoRecording = true;
  platform::NotificationCenter::defaultCenter().post("event_disableMenuVBtn");
  return true;
}

bool MovieRecorder::convert_CombineOutput_CIImage2CMSampleBufferRef(const SampleBuffer& cameraSample,
                                                                   const cv::Mat& composite) {
  m_writeVideoOutBuf.reset();
  if (composite.empty() || composite.type() != CV_8UC4) return false;
  // Only the size being recorded keeps buffers: a large size recorded once does not hold its
  // memory for the rest of the session.
  for (auto it = pools_.begin(); it != pools_.end();)
    it = it->first == std::pair{composite.cols, composite.rows} ? std::next(it) : pools_.erase(it);
  auto& pool = pools_[{composite.cols, composite.rows}];
  if (!pool) pool = std::make_unique<PixelBufferPool>(composite.cols, composite.rows, kPixelFormatBGRA, kBuffersPerSize);
  // Only a buffer that neither the writer nor its queue holds is handed out.
  std::shared_ptr<PixelBuffer> buffer = pool->take();
  if (!buffer) return false;
  cv::Mat target(buffer->height(), buffer->width(), CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow());
  composite.copyTo(target);
  m_writeVideoOutBuf = SampleBuffer::makeVideo(std::move(buffer), cameraSample.timing());
  return m_writeVideoOutBuf != nullptr;
}

void MovieRecorder::appendVideoSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  appendSampleBuffer(sampleBuffer, MediaType::Video);
}

void MovieRecorder::appendAudioSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  appendSampleBuffer(sampleBuffer, MediaType::Audio);
}

void MovieRecorder::appendSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer, MediaType type) {
  std::lock_guard lock(deps_.lock);
  if (deps_.writeState <= WriteState_DeviceChanged || !sampleBuffer) {
    platform::systemLog("<* Recording not ready yer! *>");
    return;
  }
  std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || !deps_.writingQueue) return;
  if (type == MediaType::Video) {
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
  {
    std::lock_guard lock(deps_.lock);
    if (deps_.writeState > WriteState_Recording || recording != recording_.get()) return;
  }
  AssetWriter& writer = *recording->m_AssetWriter;
  if (!recording->isCanWrite && type == MediaType::Video) {
    if (!writer.startWriting()) {
      platform::systemLog(platform::format("<* Input fail with error: %s *>", writer.error().c_str()));
      finishRecording();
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

  if (!input->isReadyForMoreMediaData()) {
    if (type == MediaType::Video) ++recording->droppedVideoFrames;
    platform::systemLog(
        platform::format("<* %s input not ready for more media data, dropping buffer *>", mediaTypeName(type)));
    return;
  }
  if (!input->appendSampleBuffer(sampleBuffer)) {
    finishRecording();
    platform::systemLog(platform::format("<* Input fail with error: %s *>", writer.error().c_str()));
  }
  if (type != MediaType::Video) return;
  recording->cmTime_Current = sampleBuffer->presentationTimeStamp();
  recording->dbCurrentTime = recording->cmTime_Current.seconds();
  const double elapsed = recording->dbCurrentTime - recording->dbStartTime;
  const auto seconds = static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 0);
  // The label shows whole seconds: it is sent to the main thread only when they change.
  const bool changed = seconds != recording->nDurationTime || recording->strDurationTime.empty();
  recording->nDurationTime = seconds;
  recording->strDurationTime = std::to_string(seconds);
  if (changed)
    platform::runOnMainLater([self = std::weak_ptr<MovieRecorder*>(self_), recording, seconds] {
      const auto alive = self.lock();
      if (!alive) return;
      MovieRecorder& recorder = **alive;
      if (recording == recorder.recording_.get() && !recorder.labelReset_) recorder.display_RecordingDuration(seconds);
    });
}

void MovieRecorder::display_RecordingDuration(std::uint64_t seconds) {
  const std::string text = displayRecordingDuration(static_cast<std::int64_t>(seconds));
  strDisplayDuration_ = text;
  if (deps_.showDuration) deps_.showDuration(text);
}

void MovieRecorder::finishRecording() {
  deps_.writeState = WriteState_Stopped;
  GlobalVar::sharedInstance().isVideoRecording = false;
  platform::NotificationCenter::defaultCenter().post("event_enableMenuVBtn");

  std::shared_ptr<MovieRecording> recording = recording_.get();
  if (!recording || !recording->m_AssetWriter || recording->m_AssetWriter->status() != AssetWriterStatus::Writing)
    return;
  if (recording->finishRequested.exchange(true)) return;
  if (deps_.writingQueue) deps_.writingQueue->async([this, recording] { func_FinishWriting(recording); });
}

void MovieRecorder::func_FinishWriting(const std::shared_ptr<MovieRecording>& recording) {
  if (recording->droppedVideoFrames > 0)
    platform::systemLog(platform::format("<* Recording dropped %llu frames while the encoder was behind *>",
                                         static_cast<unsigned long long>(recording->droppedVideoFrames.load())));
  recording->m_AssetWriter->finishWriting([this, recording] { func_FinishRecordingCompletion(recording); });
}

void MovieRecorder::func_FinishRecordingCompletion(const std::shared_ptr<MovieRecording>& recording) {
  const std::string error = recording->m_AssetWriter->error();
  if (recording->m_AssetWriter->status() != AssetWriterStatus::Completed) {
    platform::systemLog(platform::format("<* AssetWriterFinishError: %s *>", error.c_str()));
    recording->isFinished = true;
    return;
  }
  // The copy runs without the main view's lock: the frame path would wait for a large copy.
  const FinishedMovieCopy copy = copyFinishedMovie(recording->temporaryPath, recording->strOutputVideoFilePath);
  if (!copy.copied)
    platform::systemLog(platform::format("<* Recording copy failed: %s; the movie is kept at %s *>", copy.error.c_str(),
                                         copy.savedPath.c_str()));
  if (deps_.update_TableView_Output) platform::runOnMainSync(deps_.update_TableView_Output);
  recording->isFinished = true;
}
