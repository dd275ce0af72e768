#include "camera/snapshot/SnapshotController.h"

#include "camera/naming/CaptureFileNaming.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/snapshot/SnapshotNotTakenNotice.h"
#include "camera/snapshot/SnapshotOutput.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"

SnapshotController::SnapshotController(Sources sources, Controls controls)
    : sources_(std::move(sources)),
      controls_(std::move(controls)),
      photoTaker_Visualizer_(PhotoFileTaker::create("Visualizer")),
      photoTaker_VisualizerPIP_(PhotoFileTaker::create("VisualizerPIP")) {}

SnapshotController::~SnapshotController() {
  waitUntilIdle();
  // The thread still leaves the idle signal after saying so; nothing of this object may go before it has.
  snapshotThread_.join();
}

void SnapshotController::waitUntilIdle() {
  std::unique_lock lock(stateMutex_);
  idle_.wait(lock, [this] { return !running_; });
}

std::string SnapshotController::lastOutputPath() const {
  std::lock_guard lock(stateMutex_);
  return lastOutputPath_;
}

bool SnapshotController::startSnapshot(const std::string& dateTimeText) {
  // Taken at the press, so a second press cannot start another before the controls are off.
  if (running_.exchange(true)) return false;
  // The previous snapshot's thread has said it is done and has only its last steps left.
  snapshotThread_.join();
  std::vector<MyPaintObj> paintObjs = sources_.copyOfPaintObjs ? sources_.copyOfPaintObjs() : std::vector<MyPaintObj>{};
  const int segments = sources_.nSpline_int ? sources_.nSpline_int() : 0;
  snapshotThread_ = platform::Thread::start("threadName_Snapshot", [this, dateTimeText, segments, objs = std::move(paintObjs)]() mutable {
    threadFunc_Snapshot(dateTimeText, std::move(objs), segments);
  });
  return true;
}

void SnapshotController::disableComponentWhenSnapshotStart() {
  savedEnabled_.clear();
  for (QWidget* control : controls_.controls) savedEnabled_.push_back(control->isEnabled());
  for (QWidget* control : controls_.controls) {
    control->setEnabled(false);
    if (control == controls_.Button_ColorOption)
      for (QWidget* swatch : controls_.swatches) swatch->hide();
  }
}

void SnapshotController::enableComponentWhenSnapshotFinish() {
  for (std::size_t i = 0; i < controls_.controls.size() && i < savedEnabled_.size(); ++i) {
    controls_.controls[i]->setEnabled(savedEnabled_[i]);
    if (controls_.controls[i] == controls_.Button_ColorOption)
      for (QWidget* swatch : controls_.swatches) swatch->show();
  }
}

void SnapshotController::tellSnapshotNotSaved(const SnapshotWritten& written) {
  const std::string line =
      written.path.empty()
          ? platform::format("Snapshot not saved: %s; the picture could not be kept either, the camera's photo stays at %s",
                             written.outputError.c_str(), written.photoLeftAt.c_str())
          : platform::format("Snapshot not saved: %s; the picture is kept at %s", written.outputError.c_str(),
                             written.path.c_str());
  platform::systemLog("<* " + line + " *>");
  WriteLogFile(line + "\n");
  if (!sources_.tellUser) return;
  const std::string message = platform::localizedString("Snapshot_NotSaved");
  const std::string informative =
      written.path.empty() ? platform::localizedString("Snapshot_NotKept", {written.outputCause, written.photoLeftAt})
                           : platform::localizedString("Snapshot_KeptAt", {written.outputCause, written.path});
  platform::runOnMainLater([tell = sources_.tellUser, message, informative] {
    if (!platform::isQuitting()) tell(message, informative);
  });
}

void SnapshotController::threadFunc_Snapshot(const std::string& dateTimeText, std::vector<MyPaintObj> paintObjs,
                                             int nSpline_int) {
  GlobalVar& g = GlobalVar::sharedInstance();
  isSnapshotFinish = false;
  platform::runOnMainSync([this] {
    disableComponentWhenSnapshotStart();
    photoOutput_Visualizer_ = sources_.mainPhotoOutput ? sources_.mainPhotoOutput() : nullptr;
    photoOutput_VisualizerPIP_ = sources_.pipPhotoOutput ? sources_.pipPhotoOutput() : nullptr;
  });

  const bool pipMerge = sources_.isVisualizerPIP_ON() && platform::intValue(g.strSettings_PIP_CaptureWithMerge_Current.get()) == 1;
  const bool withAnnotations = platform::intValue(g.strSettings_Snapshot_Annotations_Current.get()) == 1;
  const long r = g.indexOfSelectedRotate_Visualizer;
  const bool swRotate = sources_.isSupportSWRotate_Visualizer();
  const std::string tempFolder = g.stringOfPath_SharedPublicTemp.get();
  const std::string pipPath = tempFolder + "/" + dateTimeText + "_PIP.jpg";
  const std::string mainPath = tempFolder + "/" + dateTimeText + ".jpg";

  SnapshotComposition composition;
  composition.isSupportSWRotate = swRotate;
  composition.rotateIndex = r;
  composition.mergePosition = platform::intValue(g.strSettings_PIP_MergePosition_Current.get());

  bool pipTaken = false;
  if (pipMerge) {
    composition.pipFrame = sources_.pipFrameSize();
    pipTaken = photoOutput_VisualizerPIP_ && photoTaker_VisualizerPIP_->takePhoto(*photoOutput_VisualizerPIP_, pipPath,
                                                                                 photoTimeLimit) == PhotoOutcome::Written;
  }
  const cv::Size frame = sources_.mainFrameSize();
  composition.frameH = frame.height;
  const PhotoOutcome mainOutcome = photoOutput_Visualizer_
                                       ? photoTaker_Visualizer_->takePhoto(*photoOutput_Visualizer_, mainPath, photoTimeLimit)
                                       : PhotoOutcome::CameraStopped;
  const bool mainTaken = mainOutcome == PhotoOutcome::Written;

  SnapshotJob job;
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
  job.keepFolder = keptCapturesFolder(tempFolder);
  const SnapshotWritten written = writeSnapshot(job);
  if (!written.outputError.empty()) tellSnapshotNotSaved(written);

  {
    std::lock_guard lock(stateMutex_);
    lastOutputPath_ = written.inOutputFolder ? written.path : std::string();
  }
  platform::runOnMainSync([this] {
    if (sources_.update_TableView_Output) sources_.update_TableView_Output();
  });
  isSnapshotFinish = true;
  platform::runOnMainSync([this] {
    enableComponentWhenSnapshotFinish();
    photoOutput_Visualizer_.reset();
    photoOutput_VisualizerPIP_.reset();
  });
  if (!mainTaken) {
    const int writeError = photoTaker_Visualizer_->lastWriteError();
    tellSnapshotNotTaken(mainOutcome, writeError != 0 ? platform::causeOfSystemError(writeError, tempFolder) : std::string(),
                         controls_.controls.empty() ? nullptr : controls_.controls.front());
  }
  {
    std::lock_guard lock(stateMutex_);
    running_ = false;
  }
  idle_.notify_all();
}
