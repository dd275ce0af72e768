#include "camera/snapshot/SnapshotOutput.h"

#include <optional>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/snapshot/SnapshotAnnotations.h"
#include "camera/naming/CaptureFilePlacement.h"
#include "camera/naming/FinishedCaptureCopy.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"

namespace {

void logSnapshot(const std::string& line) { platform::systemLog("<* Snapshot: " + line + " *>"); }

cv::Mat readPhoto(const std::string& path) {
  if (path.empty()) return {};
  cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
  if (photo.empty()) logSnapshot(platform::format("\"%s\" could not be read", path.c_str()));
  return photo;
}

// The picture's file bytes, made of the photos read (returned, so that their files can go);
// empty, with the reason logged, when there is nothing to write.
std::vector<unsigned char> encodedPicture(const SnapshotJob& job, cv::Mat& pipPhoto, cv::Mat& mainPhoto) {
  cv::Mat matSnapshotAnnotations;
  if (job.withAnnotations && !job.frame.empty()) {
    const cv::Size layerSize = snapshotAnnotationLayerSize(job.frame.width, job.frame.height,
                                                           job.composition.isSupportSWRotate, job.composition.rotateIndex);
    matSnapshotAnnotations = cv::Mat::zeros(layerSize, CV_8UC4);
    draw_SnapshotAnnotations_fromAllObjs(matSnapshotAnnotations, job.paintObjs, job.nSpline_int);
    cv::cvtColor(matSnapshotAnnotations, matSnapshotAnnotations, cv::COLOR_RGBA2BGRA);
  }
  pipPhoto = readPhoto(job.pipPhotoPath);
  mainPhoto = readPhoto(job.mainPhotoPath);
  const cv::Mat picture = composeSnapshotPicture(mainPhoto, matSnapshotAnnotations, pipPhoto, job.composition);
  if (picture.empty()) {
    logSnapshot("no photo, nothing written");
    return {};
  }
  const std::optional<SnapshotEncoding> encoding = snapshotEncoding(job.outputFormat, job.quality);
  if (!encoding) {
    logSnapshot(platform::format("output format %d is not known, nothing written", job.outputFormat));
    return {};
  }
  std::vector<unsigned char> bytes = encodeSnapshotPicture(picture, *encoding);
  if (bytes.empty()) logSnapshot("the picture could not be encoded");
  return bytes;
}

}  // namespace

SnapshotWritten writeSnapshot(const SnapshotJob& job, const std::function<bool()>& keepGoing, CopyUnderWay* underWay) {
  SnapshotWritten written;
  cv::Mat pipPhoto, mainPhoto;
  std::optional<platform::FileLock> held;
  CapturePlacement inTemp;
  {
    // Until the picture is whole on a disk it is only here, and gone with the process.
    const platform::UncutWork onlyCopy;
    std::vector<unsigned char> bytes;
    try {
      bytes = encodedPicture(job, pipPhoto, mainPhoto);
    } catch (const cv::Exception& e) {
      logSnapshot(e.what());
      return written;
    }
    if (!bytes.empty()) {
      const std::string_view picture(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      const CaptureNamePromise tempName = promiseCaptureFile(temporarySnapshotBase(job.tempFolder, job.file.extension));
      inTemp = writeWholeCaptureFile(picture, CaptureNaming{{}, &tempName}, held);
      if (!inTemp.placed()) {
        logSnapshot(
            platform::format("could not write into \"%s\": %s", job.tempFolder.c_str(), inTemp.logText().c_str()));
        // Temp on a full disk need not lose a picture the output folder has room for: it is
        // written there whole at once, named as its move would name it.
        const CaptureNamePromise name = promiseNextCaptureFile(job.file);
        const CapturePlacement direct = writeWholeCaptureFile(picture, CaptureNaming{{}, &name}, held);
        if (!direct.placed()) {
          logSnapshot(
              platform::format("could not write into \"%s\": %s", job.file.folder.c_str(), direct.logText().c_str()));
          // Nothing else holds the picture: what it was made of stays for whoever looks into why.
          written.outputError = direct.logText();
          written.outputCause = direct.cause();
          written.keptError = inTemp.logText();
          written.keptCause = inTemp.cause();
          written.photoLeftAt = job.mainPhotoPath;
          return written;
        }
        written.path = direct.path;
        written.inOutputFolder = true;
      }
    }
  }
  // The picture is whole on the disk, or there is none: the photos it was made of go.
  if (!pipPhoto.empty()) platform::removeFile(job.pipPhotoPath);
  if (!mainPhoto.empty()) platform::removeFile(job.mainPhotoPath);
  if (!inTemp.placed()) return written;

  const CaptureNamePromise name = promiseNextCaptureFile(job.file);
  const FinishedCaptureCopy copy =
      copyFinishedCapture(inTemp.path, name, keptCapturesFolder(job.tempFolder), keepGoing, underWay);
  written.path = copy.savedPath;
  written.inOutputFolder = copy.copied;
  written.stopped = copy.stopped;
  if (!copy.copied && !copy.stopped) {
    logSnapshot(platform::format("could not write into \"%s\": %s", job.file.folder.c_str(), copy.error.c_str()));
    written.outputError = copy.error;
    written.outputCause = copy.cause;
  }
  return written;
}
