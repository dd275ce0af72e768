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

std::string encodeAndWrite(const cv::Mat& picture, const SnapshotJob& job) {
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
  const std::optional<std::string> path = createNextCaptureFile(job.file);
  if (!path) return {};
  if (!writeIntoReservedFile(*path, bytes)) {
    platform::removeFile(*path);
    platform::systemLog(platform::format("<* Snapshot: could not write \"%s\" *>", path->c_str()));
    return {};
  }
  return *path;
}

}  // namespace

std::string writeSnapshot(const SnapshotJob& job) {
  std::string written;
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
    // A photo that could not be read stays for whoever looks into why.
    if (!pipPhoto.empty()) platform::removeFile(job.pipPhotoPath);
    if (!mainPhoto.empty()) platform::removeFile(job.mainPhotoPath);
  } catch (const cv::Exception& e) {
    platform::systemLog(platform::format("<* Snapshot: %s *>", e.what()));
  }
  return written;
}
