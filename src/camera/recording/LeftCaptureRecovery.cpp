#include "camera/recording/LeftCaptureRecovery.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/media/MovieCutBack.h"

namespace fs = std::filesystem;
using platform::media::MovieCutBackOutcome;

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
  bool inTemp;  // a temporary movie, not a kept capture
};

// Cuts a left movie back to what plays; false when nothing of it goes into the output folder.
bool cutBack(LeftCapture& capture) {
  const platform::media::MovieCutBack cut = platform::media::cutBackToWholeFragments(capture.leftAt);
  switch (cut.outcome) {
    case MovieCutBackOutcome::Whole:
      return true;
    case MovieCutBackOutcome::CutBack:
      capture.cutBytes = cut.cutBytes;
      return true;
    case MovieCutBackOutcome::NoWholeFragment: {
      std::error_code error;
      fs::remove(capture.leftAt, error);
      capture.outcome = LeftCapture::Outcome::NothingToPlay;
      return false;
    }
    case MovieCutBackOutcome::NotAMovie:
      capture.outcome = LeftCapture::Outcome::NotAMovie;
      return false;
    case MovieCutBackOutcome::Unreadable:
      break;
  }
  capture.outcome = LeftCapture::Outcome::NotMoved;
  capture.error = std::string("reading the movie: ") + std::strerror(cut.error);
  capture.cause = platform::causeOfSystemError(cut.error, capture.leftAt);
  return false;
}

}  // namespace

std::string keptCapturesFolder(const std::string& tempFolder) { return tempFolder + "/Kept"; }

bool isTemporaryMovieName(std::string_view name) {
  if (name.size() < 9 || name.substr(0, 5) != "movie") return false;
  const std::string_view extension = name.substr(name.size() - 4);
  if (extension != ".mov" && extension != ".mp4") return false;
  const std::string_view middle = name.substr(5, name.size() - 9);
  if (middle.empty()) return true;
  if (middle.size() < 2 || middle[0] != '_' || middle[1] == '0') return false;
  return std::all_of(middle.begin() + 1, middle.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const std::function<bool()>& keepGoing) {
  std::vector<LeftCapture> recovered;
  for (const std::string& folder : {movieNaming.folder, pictureNaming.folder}) {
    for (const std::string& partial : removeLeftPartialCaptures(folder)) {
      LeftCapture capture;
      capture.outcome = LeftCapture::Outcome::PartialCopyRemoved;
      capture.leftAt = partial;
      recovered.push_back(std::move(capture));
    }
    if (movieNaming.folder == pictureNaming.folder) break;
  }

  std::vector<Found> found;
  // The temporary folder also holds photos of a snapshot in progress and whatever else was put
  // there: only the recorder's own movies are taken from it.
  for (const auto& [folder, inTemp] : {std::pair{tempFolder, true}, std::pair{keptCapturesFolder(tempFolder), false}}) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::file_status status = it->symlink_status(error);
      if (error || !fs::is_regular_file(status)) continue;
      const std::string name = it->path().filename().string();
      const std::string extension = lowerCase(it->path().extension().string());
      if (inTemp ? !isTemporaryMovieName(name) : !isMovie(extension) && !isPicture(extension)) continue;
      found.push_back({it->path(), fs::last_write_time(it->path(), error), inTemp});
    }
  }
  // Serial names follow the order in which the captures were made.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
  });

  for (const Found& file : found) {
    LeftCapture capture;
    capture.leftAt = file.path.string();
    capture.leftByEndedProgram = file.inTemp;
    const std::string extension = file.path.extension().string();
    const bool movie = isMovie(lowerCase(extension));
    std::error_code error;
    if (fs::file_size(file.path, error) == 0 && !error) {
      fs::remove(file.path, error);
      capture.outcome = LeftCapture::Outcome::NothingToPlay;
    } else if (!movie || cutBack(capture)) {
      CaptureFileRequest request = movie ? movieNaming : pictureNaming;
      request.extension = extension;
      const CapturePlacement placed = moveCaptureIntoFolder(capture.leftAt, CaptureNaming{request, nullptr}, keepGoing);
      if (placed.placed()) {
        capture.outcome = LeftCapture::Outcome::Recovered;
        capture.savedAt = placed.path;
      } else {
        capture.outcome = LeftCapture::Outcome::NotMoved;
        capture.error = placed.logText();
        capture.cause = placed.stopped ? std::string() : placed.cause();
      }
    }
    recovered.push_back(std::move(capture));
  }
  return recovered;
}
