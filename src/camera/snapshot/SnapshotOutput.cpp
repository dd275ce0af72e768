#include "camera/snapshot/SnapshotOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/snapshot/SnapshotAnnotations.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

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
  if (path.empty()) return {};
  cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
  if (photo.empty()) platform::systemLog(platform::format("<* Snapshot: \"%s\" could not be read *>", path.c_str()));
  return photo;
}

// The new capture file the request names, holding the bytes; its path, or nothing (no file
// left behind).
std::optional<std::string> writeCaptureFile(const CaptureFileRequest& request, const std::vector<unsigned char>& bytes) {
  const std::optional<std::string> path = createNextCaptureFile(request);
  if (!path) return std::nullopt;
  if (writeIntoReservedFile(*path, bytes)) return path;
  platform::removeFile(*path);
  platform::systemLog(platform::format("<* Snapshot: could not write \"%s\" *>", path->c_str()));
  return std::nullopt;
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
  if (const std::optional<std::string> path = writeCaptureFile(job.file, bytes)) return {*path, true, {}};
  SnapshotWritten result;
  result.outputError = "the folder " + job.file.folder + " takes no new file";
  // The picture is not lost: it waits in the keep folder for the output folder to take it.
  if (!job.keepFolder.empty()) {
    CaptureFileRequest keep = job.file;
    keep.folder = job.keepFolder;
    if (const std::optional<std::string> kept = writeCaptureFile(keep, bytes)) result.path = *kept;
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
  } catch (const cv::Exception& e) {
    platform::systemLog(platform::format("<* Snapshot: %s *>", e.what()));
  }
  return written;
}
