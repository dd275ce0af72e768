// The end of a recording, on the writer's thread once the movie is finished: the movie put in
// the output folder, or kept where the next start finds it, and the user told. It holds what it
// uses of the recorder, which may be gone meanwhile.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "camera/recording/FinishedMovieCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/recording/RecordingLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"

using namespace platform::media;
using Placement = MovieRecording::Placement;

namespace {

// Gives a movie whose name was removed or taken while it was recorded a name again, from the
// descriptor that still holds it. False when it has none: nothing of it can be saved. onDisk
// turns false when its copy may not have reached the disk.
bool nameAgainIfLost(MovieRecording& recording, bool& onDisk) {
  TemporaryMovieFile& movie = *recording.temporaryMovie;
  if (movie.isNamed()) return true;
  const std::string lost = movie.path();
  if (!movie.nameAgain()) {
    const int error = errno;
    if (!movie.isNamed()) {
      logRecording(
          platform::format("<* The movie %s lost its name while it was recorded and could not be saved again: %s *>",
                           lost.c_str(), std::strerror(error)));
      return false;
    }
    onDisk = false;
  }
  recording.temporaryPath = movie.path();
  logRecording(platform::format("<* The movie %s lost its name while it was recorded; it was saved again as %s *>",
                                lost.c_str(), movie.path().c_str()));
  return true;
}

// Puts the finished movie in the output folder, or, where the output folder does not take it
// or the disk may not hold it, with the kept captures; the end's facts say where.
void placeMovie(MovieRecording& recording, RecordingEndFacts& facts) {
  bool onDisk = !recording.m_AssetWriter->syncFailed();
  if (!recording.temporaryMovie || !nameAgainIfLost(recording, onDisk) || recording.temporaryMovie->isEmpty()) return;
  const std::string keptFolder = keptCapturesFolder(platform::folderOf(recording.temporaryPath));
  if (recording.stopSaving) {
    // The program ends now: the movie waits where it is for the next start.
    facts.savedPath = recording.temporaryPath;
    logNotSavedInTime(recording.strOutputVideoFilePath, facts.savedPath);
    return;
  }
  if (!onDisk) {
    // The disk refused what was written: the file may read whole while the disk lost part of
    // it, so it is not called saved. It waits with the kept captures, on its own disk.
    facts.savedPath = keepFileIn(recording.temporaryPath, keptFolder,
                                 std::filesystem::path(recording.strOutputVideoFilePath).filename().string());
    facts.copyCause = recording.writerCause;
    logRecording(platform::format("<* Recording not saved: the disk did not keep all of it; the movie is kept at %s *>",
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
    logRecording(platform::format("<* Recording saved as %s *>", copy.savedPath.c_str()));
  else if (copy.stopped)
    logNotSavedInTime(recording.strOutputVideoFilePath, copy.savedPath);
  else
    logRecording(platform::format("<* Recording copy failed: %s; the movie is kept at %s *>", copy.error.c_str(),
                                  copy.savedPath.c_str()));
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
