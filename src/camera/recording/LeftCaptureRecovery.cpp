#include "camera/recording/LeftCaptureRecovery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "camera/recording/FinishedMovieCopy.h"

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isMovie(const std::string& extension) { return extension == ".mov" || extension == ".mp4"; }

bool isPicture(const std::string& extension) {
  return extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" || extension == ".png" ||
         extension == ".tiff";
}

struct Found {
  fs::path path;
  fs::file_time_type modified;
};

}  // namespace

std::string keptCapturesFolder(const std::string& tempFolder) { return tempFolder + "/Kept"; }

std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming) {
  std::vector<Found> found;
  // The temporary folder also holds photos of a snapshot in progress and whatever else was put
  // there: only movies, which the recorder alone writes, are taken from it.
  for (const auto& [folder, picturesToo] : {std::pair{tempFolder, false}, std::pair{keptCapturesFolder(tempFolder), true}}) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::file_status status = it->symlink_status(error);
      if (error || !fs::is_regular_file(status)) continue;
      const std::string extension = lowerCase(it->path().extension().string());
      if (!isMovie(extension) && !(picturesToo && isPicture(extension))) continue;
      found.push_back({it->path(), fs::last_write_time(it->path(), error)});
    }
  }
  std::error_code error;
  // Serial names follow the order in which the captures were made.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
  });

  std::vector<LeftCapture> recovered;
  for (const Found& file : found) {
    if (fs::file_size(file.path, error) == 0 && !error) {
      fs::remove(file.path, error);
      continue;
    }
    const std::string extension = file.path.extension().string();
    CaptureFileRequest request = isMovie(lowerCase(extension)) ? movieNaming : pictureNaming;
    request.extension = extension;
    LeftCapture capture{file.path.string(), {}, {}};
    if (const std::optional<std::string> target = createNextCaptureFile(request); !target)
      capture.error = "no new file can be made in " + request.folder;
    else if (capture.error = moveIntoReservedFile(capture.leftAt, *target); capture.error.empty())
      capture.savedAt = *target;
    recovered.push_back(std::move(capture));
  }
  return recovered;
}
