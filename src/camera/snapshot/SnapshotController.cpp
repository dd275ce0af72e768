#include "camera/snapshot/SnapshotController.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/snapshot/SnapshotAnnotations.h"
#include "app/GlobalVar.h"
#include "camera/naming/CaptureFileNaming.h"
#include "camera/snapshot/SnapshotPicture.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"

namespace {

// Writes into the file the naming has just created for us; a link put in its place is not
// followed.
bool writeIntoReservedFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const unsigned char* at = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

cv::Mat readPhoto(const std::string& path) {
  try {
    return cv::imread(path, cv::IMREAD_COLOR);
  } catch (const cv::Exception&) {
    return {};
  }
}

}  // namespace

SnapshotController::SnapshotController(Sources sources, Controls controls)
    : sources_(std::move(sources)),
      controls_(std::move(controls)),
      photoTaker_Visualizer_(PhotoFileTaker::create("Visualizer")),
      photoTaker_VisualizerPIP_(PhotoFileTaker::create("VisualizerPIP")) {}

SnapshotController::~SnapshotController() { waitUntilIdle(); }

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
  std::vector<MyPaintObj> paintObjs = sources_.copyOfPaintObjs ? sources_.copyOfPaintObjs() : std::vector<MyPaintObj>{};
  const int segments = sources_.nSpline_int ? sources_.nSpline_int() : 0;
  platform::Thread::start("threadName_Snapshot", [this, dateTimeText, segments, objs = std::move(paintObjs)]() mutable {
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
    pipTaken = photoOutput_VisualizerPIP_ && photoTaker_VisualizerPIP_->takePhoto(*photoOutput_VisualizerPIP_, pipPath, photoTimeLimit);
  }
  const cv::Size frame = sources_.mainFrameSize();
  composition.frameH = frame.height;
  const bool mainTaken =
      photoOutput_Visualizer_ && photoTaker_Visualizer_->takePhoto(*photoOutput_Visualizer_, mainPath, photoTimeLimit);

  std::string outputPath;
  try {
    cv::Mat matSnapshotAnnotations;
    if (withAnnotations && !frame.empty()) {
      matSnapshotAnnotations = cv::Mat::zeros(snapshotAnnotationLayerSize(frame.width, frame.height, swRotate, r), CV_8UC4);
      draw_SnapshotAnnotations_fromAllObjs(matSnapshotAnnotations, paintObjs, nSpline_int);
      cv::cvtColor(matSnapshotAnnotations, matSnapshotAnnotations, cv::COLOR_RGBA2BGRA);
    }
    const cv::Mat pipPhoto = pipTaken ? readPhoto(pipPath) : cv::Mat();
    if (pipTaken && pipPhoto.empty()) platform::systemLog("<* Snapshot: the PIP photo could not be read *>");

    const int outputFormat = platform::intValue(g.strSettings_Snapshot_OutputFormat_Current.get());
    const int quality = platform::intValue(g.strSettings_Snapshot_Quality_Current.get());
    CaptureFileRequest request;
    request.folder = g.stringOfPath_Output.get();
    request.prefix = g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get();
    request.namedBy = platform::intValue(g.strSettings_Snapshot_FileNameSettings_NamedBy_Current.get()) == 0
                          ? CaptureNamedBy::SerialNumber
                          : CaptureNamedBy::DateTime;
    request.extension = funcGetSnapshotSubFileTypeFromOutputFormat(g.strSettings_Snapshot_OutputFormat_Current.get());

    const cv::Mat mainPhoto = mainTaken ? readPhoto(mainPath) : cv::Mat();
    if (mainTaken && mainPhoto.empty()) platform::systemLog("<* Snapshot: the photo could not be read *>");
    const cv::Mat picture = composeSnapshotPicture(mainPhoto, matSnapshotAnnotations, pipPhoto, composition);
    const std::optional<SnapshotEncoding> encoding = snapshotEncoding(outputFormat, quality);
    if (picture.empty()) {
      platform::systemLog("<* Snapshot: no photo, nothing written *>");
    } else if (!encoding) {
      platform::systemLog(platform::format("<* Snapshot: output format %d is not known, nothing written *>", outputFormat));
    } else {
      const std::vector<unsigned char> bytes = encodeSnapshotPicture(picture, *encoding);
      if (bytes.empty()) {
        platform::systemLog("<* Snapshot: the picture could not be encoded *>");
      } else if (const std::optional<std::string> path = createNextCaptureFile(request)) {
        if (writeIntoReservedFile(*path, bytes)) {
          outputPath = *path;
        } else {
          platform::removeFile(*path);
          platform::systemLog(platform::format("<* Snapshot: could not write \"%s\" *>", path->c_str()));
        }
      }
    }
    if (!pipPhoto.empty()) platform::removeFile(pipPath);
    if (!mainPhoto.empty()) platform::removeFile(mainPath);
  } catch (const cv::Exception& e) {
    platform::systemLog(platform::format("<* Snapshot: %s *>", e.what()));
  }

  {
    std::lock_guard lock(stateMutex_);
    lastOutputPath_ = outputPath;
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
  {
    std::lock_guard lock(stateMutex_);
    running_ = false;
  }
  idle_.notify_all();
}
