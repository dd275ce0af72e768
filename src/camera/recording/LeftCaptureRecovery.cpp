#include "camera/recording/LeftCaptureRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FileLock.h"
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

// A left capture, open and locked for as long as it is worked on. The lock is the writer's own:
// a movie another running copy records holds it.
struct LockedCapture {
  explicit LockedCapture(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)) {
    if (fd < 0)
      openError = errno;
    else
      lockError = platform::lockOpenFileExclusively(fd, path);
  }
  ~LockedCapture() {
    if (fd >= 0) ::close(fd);
  }
  LockedCapture(const LockedCapture&) = delete;
  LockedCapture& operator=(const LockedCapture&) = delete;
  int fd;
  int openError = 0;
  int lockError = 0;
};

// `where`: the file or folder the step failed on, when not the capture itself.
void failedOn(LeftCapture& capture, LeftCapture::Outcome outcome, const std::string& step, int error,
              const std::string& where = {}) {
  capture.outcome = outcome;
  capture.error = step + ": " + std::strerror(error);
  capture.cause = platform::causeOfSystemError(error, where.empty() ? capture.leftAt : where);
}

// The name under which the left capture, open as fd, is in the folder already. A program killed
// between giving a file its second name there and removing its first one (a rename made of a hard
// link and an unlink, where the folder offers no rename that never replaces) leaves both names.
// Empty when it has no other name there.
std::string otherNameIn(const std::string& folder, int fd) {
  struct stat left {};
  if (::fstat(fd, &left) != 0 || left.st_nlink < 2) return {};
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    struct stat named {};
    if (::lstat(it->path().c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == left.st_dev &&
        named.st_ino == left.st_ino)
      return it->path().string();
  }
  return {};
}

// The capture is saved already as `saved`: only its name here goes, and its note with it. Not
// before the saved file and its folder's names are on the disk: a power cut soon after would
// otherwise lose both. A sync the disk fails removes nothing.
void removeSavedBefore(LeftCapture& capture, const std::string& saved) {
  if (!platform::syncFileToDisk(saved) || !platform::syncFolderToDisk(platform::folderOf(saved))) {
    failedOn(capture, LeftCapture::Outcome::NotMoved, "syncing " + saved, errno, saved);
    return;
  }
  if (::unlink(capture.leftAt.c_str()) != 0) {
    failedOn(capture, LeftCapture::Outcome::NotMoved, "removing the movie saved before", errno);
    return;
  }
  removeCopyNote(capture.leftAt);
  platform::syncFolderToDisk(platform::folderOf(capture.leftAt));
  capture.outcome = LeftCapture::Outcome::SavedBefore;
  capture.savedAt = saved;
}

// Cuts a left movie back to what plays; false when nothing of it goes into the output folder.
bool cutBack(LeftCapture& capture, int fd, const std::function<bool()>& keepGoing) {
  const platform::media::MovieCutBack cut = platform::media::cutBackToWholeFragments(fd, capture.leftAt, keepGoing);
  switch (cut.outcome) {
    case MovieCutBackOutcome::Whole:
      return true;
    case MovieCutBackOutcome::CutBack:
      capture.cutBytes = cut.cutBytes;
      return true;
    case MovieCutBackOutcome::NoWholeFragment:
      ::unlink(capture.leftAt.c_str());
      capture.outcome = LeftCapture::Outcome::NothingToPlay;
      return false;
    case MovieCutBackOutcome::NotAMovie:
      capture.outcome = LeftCapture::Outcome::NotAMovie;
      return false;
    case MovieCutBackOutcome::Unreadable:
      failedOn(capture, LeftCapture::Outcome::Unreadable, "reading the movie", cut.error);
      return false;
    case MovieCutBackOutcome::NotCut:
      failedOn(capture, LeftCapture::Outcome::NotMoved, "cutting the movie back", cut.error);
      return false;
    case MovieCutBackOutcome::Stopped:
      capture.outcome = LeftCapture::Outcome::NotMoved;
      capture.error = "stopped before it was complete";
      return false;
  }
  return false;
}

// What is left, oldest first: serial names follow the order in which the captures were made.
std::vector<Found> findLeftCaptures(const std::string& tempFolder) {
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
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
  });
  return found;
}

// One capture, locked by its caller.
void recoverCapture(LeftCapture& capture, int fd, const CaptureFileRequest& movieNaming,
                    const CaptureFileRequest& pictureNaming, const LeftCaptureRecoveryHooks& hooks) {
  const std::function<bool()>& keepGoing = hooks.keepGoing;
  const std::string extension = fs::path(capture.leftAt).extension().string();
  const bool movie = isMovie(lowerCase(extension));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size == 0) {
    ::unlink(capture.leftAt.c_str());
    capture.outcome = LeftCapture::Outcome::NothingToPlay;
    return;
  }
  CaptureFileRequest request = movie ? movieNaming : pictureNaming;
  request.extension = extension;
  if (const std::string named = otherNameIn(request.folder, fd); !named.empty()) {
    removeSavedBefore(capture, named);
    return;
  }
  const NotedCopy noted = wholeCopyOf(capture.leftAt);
  if (noted.readError != 0) {
    // Not knowing whether the copy is whole is no reason to save the capture a second time: it
    // and its note wait for the next start.
    failedOn(capture, LeftCapture::Outcome::Unreadable,
             noted.folder.empty() ? "reading its copy note" : "comparing it with its copy in " + noted.folder,
             noted.readError, noted.unreadPath);
    return;
  }
  if (!noted.path.empty()) {
    removeSavedBefore(capture, noted.path);
    return;
  }
  // A note whose copy never got its name says nothing any more.
  removeCopyNote(capture.leftAt);
  if (movie && !cutBack(capture, fd, keepGoing)) return;
  const CapturePlacement placed = moveCaptureIntoFolder(capture.leftAt, CaptureNaming{request, nullptr}, keepGoing, hooks.copies);
  if (placed.placed()) {
    capture.outcome = LeftCapture::Outcome::Recovered;
    capture.savedAt = placed.path;
    return;
  }
  capture.outcome = LeftCapture::Outcome::NotMoved;
  capture.error = placed.logText();
  capture.cause = placed.stopped ? std::string() : placed.cause();
  if (!placed.unconfirmedPath.empty()) capture.leftAt = placed.unconfirmedPath;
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
                                             const LeftCaptureRecoveryHooks& hooks) {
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
  removeOrphanCopyNotes(tempFolder);
  removeOrphanCopyNotes(keptCapturesFolder(tempFolder));

  const std::vector<Found> found = findLeftCaptures(tempFolder);
  if (!found.empty() && hooks.foundSome) hooks.foundSome();
  for (const Found& file : found) {
    if (hooks.keepGoing && !hooks.keepGoing()) break;
    LeftCapture capture;
    capture.leftAt = file.path.string();
    capture.leftByEndedProgram = file.inTemp;
    const LockedCapture locked(capture.leftAt);
    if (locked.fd < 0) {
      failedOn(capture, LeftCapture::Outcome::NotMoved, "opening " + capture.leftAt, locked.openError);
    } else if (platform::isHeldElsewhere(locked.lockError)) {
      capture.outcome = LeftCapture::Outcome::InUse;
    } else if (locked.lockError != 0) {
      // Where nothing can be locked, a movie another copy records looks just like a left one.
      LeftCapture refused;
      refused.outcome = LeftCapture::Outcome::LocksRefused;
      refused.leftAt = tempFolder;
      refused.error = std::strerror(locked.lockError);
      recovered.push_back(std::move(refused));
      break;
    } else {
      recoverCapture(capture, locked.fd, movieNaming, pictureNaming, hooks);
    }
    recovered.push_back(std::move(capture));
  }
  return recovered;
}
