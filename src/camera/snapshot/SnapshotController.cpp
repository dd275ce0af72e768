/*
 * Runs one snapshot at a time, from the press to the saved file. startSnapshot claims the run on
 * the main thread, copies the strokes and starts threadFunc_Snapshot, which disables the controls,
 * takes the photos into Temp, lets writeSnapshot build and place the picture, then restores the
 * controls and reports a failure. Thread and controller meet through Shared, which both hold, so
 * the thread can outlive the controller. The running flag is set first and cleared last, and both
 * startSnapshot and the destructor rely on that order when they join the thread.
 */
#include "camera/snapshot/SnapshotController.h"

#include <utility>

#include "camera/naming/CaptureFileNaming.h"
#include "camera/snapshot/SnapshotNotTakenNotice.h"
#include "camera/snapshot/SnapshotOutput.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"

namespace {

// How long going away waits for a running snapshot, as for the other work the disk may hold.
constexpr auto kEndWait = std::chrono::seconds(2);

void logLine(const std::string& line) {
  platform::systemLog("<* " + line + " *>");
  WriteLogFile(line + "\n");
}

}  // namespace

// The thread calls isVisualizerPIP_ON, isSupportSWRotate_Visualizer and mainFrameSize without
// testing them, and pipFrameSize when PIP is merged, so these must be set; the other sources may
// be left empty.
SnapshotController::SnapshotController(Sources sources, Controls controls)
    : sources_(std::move(sources)), controls_(std::move(controls)), shared_(std::make_shared<Shared>()) {
  shared_->controller = this;
}

SnapshotController::~SnapshotController() {
  bool ended = false;
  {
    std::unique_lock lock(shared_->mutex);
    // With no snapshot running this returns at once. A run that ends after 1.5 seconds is joined
    // below; one that needs 3 is left to itself after 2.
    ended = shared_->idle.wait_for(lock, kEndWait, [this] { return !shared_->running; });
    // Cleared under the same hold of the lock that the wait returns with, so no step of the thread
    // can slip in and use the controller after the result is known.
    shared_->controller = nullptr;
  }
  // The thread still leaves the idle signal after saying so; nothing of this object may go before
  // it has. One still writing holds what it uses, and the program's end counts it.
  if (ended) {
    snapshotThread_.join();
    return;
  }
  // Its picture, once whole in Temp, waits there for the next start: a copy into the output
  // folder stops, and what it made there goes now, also while the disk holds it. Where the picture
  // is, the snapshot says once it knows.
  shared_->stop = true;
  for (const std::string& path : shared_->copies.giveUp().removed)
    logLine(platform::format("Quit: %s, left by the snapshot's copy that was given up, is removed", path.c_str()));
  logLine("Quit: a snapshot was still being saved");
}

bool SnapshotController::isRunning() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

std::string SnapshotController::lastOutputPath() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lastOutputPath;
}

bool SnapshotController::startSnapshot(const std::string& dateTimeText) {
  {
    // Taken at the press, so a second press cannot start another before the controls are off.
    std::lock_guard lock(shared_->mutex);
    // Tests and claims in one step: while a run is under way the flag simply stays true and
    // nothing else is touched.
    if (std::exchange(shared_->running, true)) return false;
    // The thread reads this copy without the lock. That works because it is written before the
    // thread starts, and not again until that run has ended.
    shared_->photoTimeLimit = photoTimeLimit;
  }
  // The previous snapshot's thread has said it is done and has only its last steps left.
  snapshotThread_.join();
  // Copied on the main thread at the press, so strokes drawn while the photos are being taken do
  // not appear in the picture.
  std::vector<MyPaintObj> paintObjs = sources_.copyOfPaintObjs ? sources_.copyOfPaintObjs() : std::vector<MyPaintObj>{};
  const int segments = sources_.nSpline_int ? sources_.nSpline_int() : 0;
  // Captures shared_ and not this, which may be gone before the thread ends; mutable lets the
  // copied strokes be moved on instead of copied again.
  snapshotThread_ = platform::Thread::start(
      "threadName_Snapshot", [shared = shared_, dateTimeText, segments, objs = std::move(paintObjs)]() mutable {
        threadFunc_Snapshot(shared, dateTimeText, std::move(objs), segments);
      });
  return true;
}

void SnapshotController::disableComponentWhenSnapshotStart() {
  savedEnabled_.clear();
  // All states are read before the first control is disabled: in Qt, disabling a widget also
  // disables its children, so a single loop could save a child as disabled because of its parent.
  for (QWidget* control : controls_.controls) savedEnabled_.push_back(control->isEnabled());
  for (QWidget* control : controls_.controls) {
    control->setEnabled(false);
    if (control == controls_.Button_ColorOption)
      for (QWidget* swatch : controls_.swatches) swatch->hide();
  }
}

void SnapshotController::enableComponentWhenSnapshotFinish() {
  // Bounded by both lists, so without a preceding disableComponentWhenSnapshotStart nothing is
  // changed. A control that was disabled before the snapshot stays disabled.
  for (std::size_t i = 0; i < controls_.controls.size() && i < savedEnabled_.size(); ++i) {
    controls_.controls[i]->setEnabled(savedEnabled_[i]);
    if (controls_.controls[i] == controls_.Button_ColorOption)
      for (QWidget* swatch : controls_.swatches) swatch->show();
  }
}

// Tells three endings apart by what is filled in: path means the picture waits in Temp,
// photoLeftAt means only the camera's photo remains, neither means nothing is left. A stop at
// quitting is only logged.
void SnapshotController::tellSnapshotNotSaved(Shared& shared, const SnapshotWritten& written) {
  if (written.stopped) {
    logLine(platform::format("Quit: the snapshot was not in the output folder yet; it stays at %s for the next start",
                             written.path.c_str()));
    return;
  }
  if (!written.path.empty())
    logLine(platform::format("Snapshot not saved: %s; the picture is kept at %s", written.outputError.c_str(),
                             written.path.c_str()));
  else if (!written.photoLeftAt.empty())
    logLine(platform::format(
        "Snapshot not saved: %s; the picture could not be kept either (%s), the camera's photo stays at %s",
        written.outputError.c_str(), written.keptError.c_str(), written.photoLeftAt.c_str()));
  else
    logLine(platform::format("Snapshot not saved: %s; nothing of it is left", written.outputError.c_str()));
  std::function<void(const std::string&, const std::string&)> tell;
  {
    // Only the function is copied under the lock. It runs later on the main thread, without the
    // lock and without needing the controller.
    std::lock_guard lock(shared.mutex);
    if (shared.controller) tell = shared.controller->sources_.tellUser;
  }
  if (!tell) return;
  const std::string message = platform::localizedString("Snapshot_NotSaved");
  const std::string informative =
      !written.path.empty()
          ? platform::localizedString("Snapshot_KeptAt", {written.outputCause, written.path})
      : !written.photoLeftAt.empty()
          ? platform::localizedString("Snapshot_NotKept", {written.outputCause, written.keptCause, written.photoLeftAt})
          : platform::localizedString("Snapshot_NothingSavedBecause", {written.outputCause});
  // Whether the program is quitting is asked when the message's turn comes, since quitting may
  // begin in between.
  platform::runOnMainLater([tell, message, informative] {
    if (!platform::isQuitting()) tell(message, informative);
  });
}

// Must not hold the mutex while it waits in runOnMainSync: the main thread takes the same mutex in
// isRunning, lastOutputPath and the destructor, and each would wait for the other.
void SnapshotController::threadFunc_Snapshot(const std::shared_ptr<Shared>& shared, const std::string& dateTimeText,
                                             std::vector<MyPaintObj> paintObjs, int nSpline_int) {
  Shared& s = *shared;
  GlobalVar& g = GlobalVar::sharedInstance();
  // Off the main thread, each step that uses the controller runs while the controller is there;
  // once it has gone the snapshot goes on without it. On the main thread, where the controller
  // goes, it is looked at directly.
  const auto withController = [&s](const auto& step) {
    std::lock_guard lock(s.mutex);
    if (s.controller) step(*s.controller);
  };
  withController([](SnapshotController& c) { c.isSnapshotFinish = false; });
  platform::runOnMainSync([&s] {
    SnapshotController* c = s.controller;
    if (!c) return;
    c->disableComponentWhenSnapshotStart();
    s.photoOutput_Visualizer = c->sources_.mainPhotoOutput ? c->sources_.mainPhotoOutput() : nullptr;
    s.photoOutput_VisualizerPIP = c->sources_.pipPhotoOutput ? c->sources_.pipPhotoOutput() : nullptr;
  });

  // These stay false when the controller has already gone, giving a picture without PIP and
  // without turning.
  bool pipOn = false, swRotate = false;
  withController([&](SnapshotController& c) {
    pipOn = c.sources_.isVisualizerPIP_ON();
    swRotate = c.sources_.isSupportSWRotate_Visualizer();
  });
  const bool pipMerge = pipOn && platform::intValue(g.strSettings_PIP_CaptureWithMerge_Current.get()) == 1;
  const bool withAnnotations = platform::intValue(g.strSettings_Snapshot_Annotations_Current.get()) == 1;
  const long r = g.indexOfSelectedRotate_Visualizer;
  const std::string tempFolder = g.stringOfPath_SharedPublicTemp.get();
  const std::string pipPath = tempFolder + "/" + dateTimeText + "_PIP.jpg";
  const std::string mainPath = tempFolder + "/" + dateTimeText + ".jpg";
  // The photos are taken into Temp, which a user tidying the public folder may have removed.
  platform::makeFolderIfGone(tempFolder);

  SnapshotComposition composition;
  composition.isSupportSWRotate = swRotate;
  composition.rotateIndex = r;
  composition.mergePosition = platform::intValue(g.strSettings_PIP_MergePosition_Current.get());

  bool pipTaken = false;
  if (pipMerge) {
    withController([&](SnapshotController& c) { composition.pipFrame = c.sources_.pipFrameSize(); });
    // The PIP photo comes before the main one and each has the full time limit, so with the
    // default of 5 seconds the two can take 10. A failed PIP photo does not end the snapshot; the
    // picture is made without it.
    pipTaken = s.photoOutput_VisualizerPIP &&
               s.photoTaker_VisualizerPIP->takePhoto(*s.photoOutput_VisualizerPIP, pipPath, s.photoTimeLimit) ==
                   PhotoOutcome::Written;
  }
  cv::Size frame;
  withController([&](SnapshotController& c) { frame = c.sources_.mainFrameSize(); });
  composition.frameH = frame.height;
  const PhotoOutcome mainOutcome =
      s.photoOutput_Visualizer
          ? s.photoTaker_Visualizer->takePhoto(*s.photoOutput_Visualizer, mainPath, s.photoTimeLimit)
          : PhotoOutcome::CameraStopped;
  const bool mainTaken = mainOutcome == PhotoOutcome::Written;

  SnapshotJob job;
  // An empty path stands for a photo that did not come. Without the main photo writeSnapshot finds
  // nothing to compose and writes no file, but the steps below still run so that the controls come
  // back.
  job.mainPhotoPath = mainTaken ? mainPath : std::string();
  job.pipPhotoPath = pipTaken ? pipPath : std::string();
  job.frame = frame;
  job.composition = composition;
  job.withAnnotations = withAnnotations;
  job.paintObjs = std::move(paintObjs);
  job.nSpline_int = nSpline_int;
  // The file settings are read once the photos are in.
  job.outputFormat = platform::intValue(g.strSettings_Snapshot_OutputFormat_Current.get());
  job.quality = platform::intValue(g.strSettings_Snapshot_Quality_Current.get());
  job.file.folder = g.stringOfPath_Output.get();
  job.file.prefix = g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get();
  job.file.namedBy = platform::intValue(g.strSettings_Snapshot_FileNameSettings_NamedBy_Current.get()) == 0
                         ? CaptureNamedBy::SerialNumber
                         : CaptureNamedBy::DateTime;
  job.file.extension = funcGetSnapshotSubFileTypeFromOutputFormat(g.strSettings_Snapshot_OutputFormat_Current.get());
  job.tempFolder = tempFolder;
  // The stop flag is asked anew at each call, so a controller that goes during the copy is
  // noticed.
  const SnapshotWritten written = writeSnapshot(job, [&s] { return !s.stop; }, &s.copies);
  // outputError is also empty when there was no picture to write, so a missing main photo is not
  // reported here but at the end. A save that succeeds after the controller has gone is logged, as
  // no output list will show it.
  if (!written.outputError.empty() || written.stopped)
    tellSnapshotNotSaved(s, written);
  else if (written.inOutputFolder && s.stop)
    logLine(platform::format("Quit: the snapshot was saved as %s", written.path.c_str()));

  {
    // Set before the output list is refreshed, so the refresh can already ask for it. A picture
    // still waiting in Temp counts as no output.
    std::lock_guard lock(s.mutex);
    s.lastOutputPath = written.inOutputFolder ? written.path : std::string();
  }
  platform::runOnMainSync([&s] {
    SnapshotController* c = s.controller;
    if (c && c->sources_.update_TableView_Output) c->sources_.update_TableView_Output();
  });
  withController([](SnapshotController& c) { c.isSnapshotFinish = true; });
  platform::runOnMainSync([&s] {
    if (s.controller) s.controller->enableComponentWhenSnapshotFinish();
    // Released on the main thread, where they were fetched, and also when the controller has gone.
    s.photoOutput_Visualizer.reset();
    s.photoOutput_VisualizerPIP.reset();
  });
  // Comes after the controls are restored, so the alert does not appear over disabled ones.
  if (!mainTaken) {
    const int writeError = s.photoTaker_Visualizer->lastWriteError();
    const std::string cause = writeError != 0 ? platform::causeOfSystemError(writeError, tempFolder) : std::string();
    // Held until the control has been handed over, so the controller cannot go in between.
    // tellSnapshotNotTaken only logs and posts the alert, so the lock is not kept while the user
    // reads.
    std::lock_guard lock(s.mutex);
    QWidget* near = s.controller && !s.controller->controls_.controls.empty() ? s.controller->controls_.controls.front()
                                                                                : nullptr;
    tellSnapshotNotTaken(mainOutcome, cause, near);
  }
  {
    // Must follow the last use of the controller: from here the destructor may join and a new
    // snapshot may start.
    std::lock_guard lock(s.mutex);
    s.running = false;
  }
  // The thread's own hold on Shared keeps idle alive here even if the controller goes as soon as
  // it sees running cleared.
  s.idle.notify_all();
}
