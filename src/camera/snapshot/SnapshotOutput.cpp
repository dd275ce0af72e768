#include "camera/snapshot/SnapshotOutput.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/snapshot/SnapshotAnnotations.h"
#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

namespace {

cv::Mat readPhoto(const std::string& path) {
  if (path.empty()) return {};
  cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
  if (photo.empty()) platform::systemLog(platform::format("<* Snapshot: \"%s\" could not be read *>", path.c_str()));
  return photo;
}

// The new capture file the request names, holding the bytes, or why there is none (no file
// left behind).
CapturePlacement writeCaptureFile(const CaptureFileRequest& request, const std::vector<unsigned char>& bytes) {
  const CapturePlacement placed = writeCaptureIntoFolder(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CaptureNaming{request, nullptr});
  if (!placed.placed())
    platform::systemLog(platform::format("<* Snapshot: could not write into \"%s\": %s *>", request.folder.c_str(),
                                         placed.logText().c_str()));
  return placed;
}

SnapshotWritten encodeAndWrite(const cv::Mat& picture, const SnapshotJob& job) {
  if (picture.empty()) {
    platform::systemLog("<* Snapshot: no photo, nothing written *>");
    return {};
  }
  const std::optional<SnapshotEncoding> encoding = snapshotEncoding(job.outputFormat, job.quality);
  if (!encoding) {
    platform::systemLog(platform::format("<* Snapshot: output format %d is not known, nothing written *>", job.outputFormat));
    return {};
  }
  const std::vector<unsigned char> bytes = encodeSnapshotPicture(picture, *encoding);
  if (bytes.empty()) {
    platform::systemLog("<* Snapshot: the picture could not be encoded *>");
    return {};
  }
  const CapturePlacement placed = writeCaptureFile(job.file, bytes);
  if (placed.placed()) return {placed.path, true, {}, {}, {}};
  SnapshotWritten result;
  result.outputError = placed.logText();
  result.outputCause = placed.cause();
  // The picture is not lost: it waits in the keep folder for the output folder to take it.
  if (!job.keepFolder.empty()) {
    CaptureFileRequest keep = job.file;
    keep.folder = job.keepFolder;
    if (const CapturePlacement kept = writeCaptureFile(keep, bytes); kept.placed()) result.path = kept.path;
  }
  return result;
}

}  // namespace

SnapshotWritten writeSnapshot(const SnapshotJob& job) {
  SnapshotWritten written;
  try {
    cv::Mat matSnapshotAnnotations;
    if (job.withAnnotations && !job.frame.empty()) {
      const cv::Size layerSize = snapshotAnnotationLayerSize(job.frame.width, job.frame.height,
                                                             job.composition.isSupportSWRotate, job.composition.rotateIndex);
      matSnapshotAnnotations = cv::Mat::zeros(layerSize, CV_8UC4);
      draw_SnapshotAnnotations_fromAllObjs(matSnapshotAnnotations, job.paintObjs, job.nSpline_int);
      cv::cvtColor(matSnapshotAnnotations, matSnapshotAnnotations, cv::COLOR_RGBA2BGRA);
    }
    const cv::Mat pipPhoto = readPhoto(job.pipPhotoPath);
    const cv::Mat mainPhoto = readPhoto(job.mainPhotoPath);
    written = encodeAndWrite(composeSnapshotPicture(mainPhoto, matSnapshotAnnotations, pipPhoto, job.composition), job);
    // A photo that could not be read stays for whoever looks into why, and the photos stay
    // while a picture that no folder took holds them.
    const bool photosDone = !written.path.empty() || written.outputError.empty();
    if (!pipPhoto.empty() && photosDone) platform::removeFile(job.pipPhotoPath);
    if (!mainPhoto.empty() && photosDone) platform::removeFile(job.mainPhotoPath);
    if (!photosDone) written.photoLeftAt = job.mainPhotoPath;
  } catch (const cv::Exception& e) {
    platform::systemLog(platform::format("<* Snapshot: %s *>", e.what()));
  }
  return written;
}
