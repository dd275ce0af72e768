// The end of a recording, on the writer's thread once the movie is finished: the movie put in
// the output folder, or kept where the next start finds it, and the user told. It holds what it
// uses of the recorder, which may be gone meanwhile.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "camera/naming/FinishedCaptureCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/recording/RecordingLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/Thread.h"

using namespace platform::media;
using Placement = MovieRecording::Placement;

namespace {

// Gives a movie whose name (or whole Temp folder) was removed or taken while it was recorded a
// name again, from the descriptor that still holds it. False when it has none: nothing of it can
// be saved, and the facts say why. onDisk turns false when its copy may not have reached the disk.
bool nameAgainIfLost(TemporaryMovieFile& movie, bool& onDisk, RecordingEndFacts& facts) {
  if (movie.isNamed()) return true;
  const std::string lost = movie.path();
  // The descriptor holds the only copy of the movie, gone with the process: a quit waits for
  // the new one to be whole however long the disk takes, and the movie then stays in Temp for
  // the next start.
  const platform::UncutWork onlyCopy;
  if (!movie.nameAgain()) {
    const int error = errno;
    if (!movie.isNamed()) {
      logRecording(
          platform::format("<* The movie %s lost its name while it was recorded and could not be saved again: %s *>",
                           lost.c_str(), std::strerror(error)));
      facts.copyCause = platform::causeOfSystemError(error, platform::folderOf(lost));
      return false;
    }
    onDisk = false;
  }
  logRecording(platform::format("<* The movie %s lost its name while it was recorded; it was saved again as %s *>",
                                lost.c_str(), movie.path().c_str()));
  return true;
}

// A movie no picture reached holds nothing to watch (a header, perhaps some sound): it is not
// kept anywhere, and its file goes.
void discardMovieWithoutPicture(MovieRecording& recording) {
  TemporaryMovieFile& movie = *recording.temporaryMovie;
  // A writer that failed has removed the name already, unless it leads to another file now.
  if (movie.isNamed()) platform::removeFile(movie.path());
  const std::string why = recording.writerError.empty() ? "it ended" : "the writer failed: " + recording.writerError;
  logRecording(platform::format(
      "<* Recording not saved: no picture had reached the movie %s when %s; it is not kept *>", movie.path().c_str(),
      why.c_str()));
}

// Puts the finished movie in the output folder, or, where the output folder does not take it
// or the disk may not hold it, with the kept captures; the end's facts say where. True when the
// quit stopped it: the movie stays in the temporary folder for the next start.
bool placeMovie(MovieRecording& recording, RecordingEndFacts& facts) {
  if (!recording.temporaryMovie) return false;
  if (!facts.hadPicture) {
    discardMovieWithoutPicture(recording);
    return false;
  }
  bool onDisk = !recording.m_AssetWriter->syncFailed();
  if (!nameAgainIfLost(*recording.temporaryMovie, onDisk, facts)) return false;
  recording.temporaryPath = recording.temporaryMovie->path();
  if (recording.temporaryMovie->isEmpty()) return false;
  const std::string keptFolder = keptCapturesFolder(platform::folderOf(recording.temporaryPath));
  if (recording.stopSaving) {
    // The program ends now: the movie waits where it is for the next start.
    facts.savedPath = recording.temporaryPath;
    return true;
  }
  if (!onDisk) {
    // The disk refused what was written: the file may read whole while the disk lost part of
    // it, so it is not called saved. It waits with the kept captures, on its own disk.
    facts.savedPath = keepFileIn(recording.temporaryPath, keptFolder,
                                 std::filesystem::path(recording.strOutputVideoFilePath).filename().string());
    facts.copyCause = recording.writerCause;
    logRecording(platform::format("<* Recording not saved: the disk did not keep all of it; the movie is kept at %s *>",
                                  facts.savedPath.c_str()));
    return false;
  }
  // The copy runs without the main view's lock: the frame path would wait for a large copy.
  const FinishedCaptureCopy copy = copyFinishedCapture(
      recording.temporaryPath, recording.outputName, keptFolder, [&recording] { return !recording.stopSaving; },
      &recording.copyUnderWay);
  facts.savedInOutputFolder = copy.copied;
  facts.savedPath = copy.savedPath;
  facts.copyCause = copy.cause;
  if (copy.copied)
    logRecording(platform::format("<* Recording saved as %s *>", copy.savedPath.c_str()));
  else if (!copy.stopped)
    logRecording(platform::format("<* Recording copy failed: %s; the movie is kept at %s *>", copy.error.c_str(),
                                  copy.savedPath.c_str()));
  return copy.stopped;
}

}  // namespace

void MovieRecorder::func_FinishRecordingCompletion(const std::shared_ptr<Shared>& shared,
                                                   const std::shared_ptr<MovieRecording>& recording) {
  AssetWriter& writer = *recording->m_AssetWriter;
  if (writer.status() != AssetWriterStatus::Completed) {
    const std::string error = writer.error();
    logRecording(platform::format("<* AssetWriterFinishError: %s *>", error.c_str()));
    if (recording->writerError.empty()) {
      recording->writerError = error.empty() ? "the movie writer stopped" : error;
      recording->writerCause = recording->causeOfWriterFailure();
    }
  }
  RecordingEndFacts facts;
  facts.reason = recording->endReason;
  // A writer that failed on the way leaves what it wrote until then: that is still the
  // user's recording.
  if (!recording->writerError.empty() && facts.reason == RecordingEnd::Stop) facts.reason = RecordingEnd::WriterFailed;
  facts.hadPicture = writer.wrotePicture();
  facts.writerCause = recording->writerCause;
  Placement pending = Placement::Pending;
  if (recording->placement.compare_exchange_strong(pending, Placement::Placing)) {
    const bool stoppedByQuit = placeMovie(*recording, facts);
    recording->savedPath = facts.savedPath;
    recording->savedInOutputFolder = facts.savedInOutputFolder;
    // A quit that gave up on the copy while the disk held it has decided already, and said where
    // the movie stays.
    Placement placing = Placement::Placing;
    if (recording->placement.compare_exchange_strong(
            placing, facts.savedInOutputFolder ? Placement::Placed : Placement::NotPlaced) &&
        stoppedByQuit)
      logNotSavedInTime(recording->strOutputVideoFilePath, facts.savedPath);
  } else {
    // The quit gave up before this end began: the movie stays in the temporary folder for the
    // next start, named there again (as the quit's line in the daily log said) when it lost its
    // name. The quit reads temporaryPath meanwhile, which stays as it was.
    bool onDisk = true;
    if (recording->temporaryMovie && facts.hadPicture) nameAgainIfLost(*recording->temporaryMovie, onDisk, facts);
    facts.savedPath = recording->temporaryMovie ? recording->temporaryMovie->path() : recording->temporaryPath;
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
