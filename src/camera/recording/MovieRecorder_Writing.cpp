// The recorder's work on "AssetWriterQueue": the samples into the writer, and the finish once
// the last of them is in. It holds what it uses of the recorder, which may be gone meanwhile.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "camera/recording/MovieRecorder.h"
#include "camera/recording/RecordingLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

using namespace platform::media;
using Placement = MovieRecording::Placement;

namespace {

// How long the last picture of a recording may wait for the encoder to take it.
constexpr auto kLastPictureWait = std::chrono::seconds(2);
constexpr auto kPoll = std::chrono::milliseconds(5);

const char* mediaTypeName(MediaType type) { return type == MediaType::Video ? "vide" : "soun"; }

// The writer says when an input can take more only when asked: it is asked again until it can,
// it fails, or the wait is over.
void waitUntilReady(const AssetWriterInput& input, const AssetWriter& writer) {
  const auto until = std::chrono::steady_clock::now() + kLastPictureWait;
  while (!input.isReadyForMoreMediaData() && writer.status() == AssetWriterStatus::Writing &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kPoll);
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

// The writer took the picture at `at`.
void notePictureTaken(MovieRecording& recording, MediaTime at) {
  recording.lastAppendedVideo = at;
  recording.appendedVideoSeconds = at.seconds() - recording.cmTime_Start.seconds();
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
    notePictureTaken(recording, latest->presentationTimeStamp());
}

}  // namespace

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
    if (type == MediaType::Video) {
      ++recording->droppedVideoFrames;
    } else if (const AudioFormat& format = sampleBuffer->audioFormat(); format.sampleRate > 0) {
      recording->droppedSoundSeconds += static_cast<double>(sampleBuffer->numSamples()) / format.sampleRate;
    }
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
  notePictureTaken(*recording, sampleBuffer->presentationTimeStamp());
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

void MovieRecorder::writerFailed(const std::shared_ptr<Shared>& shared, const std::shared_ptr<MovieRecording>& recording) {
  std::string error = recording->m_AssetWriter->error();
  if (error.empty()) error = "the movie writer stopped";
  recording->writerError = error;
  recording->writerCause = recording->causeOfWriterFailure();
  logRecording(platform::format("<* Input fail with error: %s *>", error.c_str()));
  // Samples still queued behind this one are turned away by the error. The recording is ended
  // from the main thread, if it still runs by then.
  onMainThreadLater(shared, [recording](MovieRecorder& recorder) {
    if (recording == recorder.recording_.get() && !recording->finishRequested)
      recorder.finishRecording(RecordingEnd::WriterFailed);
  });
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
  logDroppedWhileBehind(recording->droppedVideoFrames, recording->droppedSoundSeconds);
  AssetWriter& writer = *recording->m_AssetWriter;
  if (!recording->isCanWrite) {
    logRecording("<* Recording ended before its first picture: no movie was written *>");
    RecordingEndFacts facts;
    facts.reason = recording->endReason;
    // A Stop that came before the failed writer ended the recording: the failure is what is told.
    if (!recording->writerError.empty() && facts.reason == RecordingEnd::Stop) facts.reason = RecordingEnd::WriterFailed;
    facts.writerCause = recording->writerCause;
    if (const auto message = recordingEndMessage(facts)) tellUserLater(shared, message->message, message->informative);
    // Its empty file is no movie.
    if (recording->temporaryMovie && recording->temporaryMovie->isNamed()) platform::removeFile(recording->temporaryPath);
    recording->temporaryMovie.reset();
    recording->placement = Placement::NotPlaced;
    markFinished(*shared, recording);
    return;
  }
  // Also a writer that has failed: its end (a copy to a slow disk among it) then runs on the
  // writer's own thread, once the writer is done with the file, and never holds this queue,
  // which the window's end waits for.
  writer.finishWriting([shared, recording] { func_FinishRecordingCompletion(shared, recording); });
}
