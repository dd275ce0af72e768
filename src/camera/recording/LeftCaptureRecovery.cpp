#include "camera/recording/LeftCaptureRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <tuple>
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
  bool inTemp;  // a temporary movie, not a kept capture
  struct stat info;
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
      struct stat info {};
      if (::lstat(it->path().c_str(), &info) != 0) continue;
      found.push_back({it->path(), inTemp, info});
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.info.st_mtim.tv_sec, a.info.st_mtim.tv_nsec, a.path) <
           std::tie(b.info.st_mtim.tv_sec, b.info.st_mtim.tv_nsec, b.path);
  });
  return found;
}

// The folders a reservation note may name: where captures are given their names.
// Each once: the movies' and the pictures' output folders are mostly one.
std::vector<std::string> namingFolders(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                       const CaptureFileRequest& pictureNaming) {
  std::vector<std::string> folders;
  for (const std::string& folder : {movieNaming.folder, pictureNaming.folder, keptCapturesFolder(tempFolder)})
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  return folders;
}

// Deals with what the capture's reservation note names (see CaptureCopyNote.h): the name the note
// named, empty without one; nothing, the capture left where it is with its note, when that failed.
std::optional<std::string> releaseReservation(LeftCapture& capture, const std::vector<std::string>& folders) {
  const LeftReservation left = releaseLeftReservation(capture.leftAt, folders);
  if (left.error == 0) return left.reserved;
  failedOn(capture, LeftCapture::Outcome::NotMoved, "removing its empty reservation " + left.reserved, left.error,
           left.failedOn);
  return std::nullopt;
}

// A capture under a name in the temporary folder and under one in the kept-captures folder: a
// program was killed while it moved the capture into Kept by a second name and the removal of the
// first one, where the folder offers no rename that never replaces. That move is finished here,
// so that the capture is saved once, from Kept; one whose first name cannot go waits, both names
// with it, for a later start.
void finishMovesIntoKept(std::vector<Found>& found, std::vector<LeftCapture>& recovered) {
  const auto sameFile = [](const Found& a, const Found& b) {
    return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
  };
  std::vector<fs::path> notNow;
  for (const Found& temp : found) {
    if (!temp.inTemp || temp.info.st_nlink < 2) continue;
    const auto second = std::find_if(found.begin(), found.end(), [&](const Found& f) { return !f.inTemp && sameFile(f, temp); });
    if (second == found.end()) continue;
    notNow.push_back(temp.path);
    LeftCapture capture;
    capture.leftAt = temp.path.string();
    capture.leftByEndedProgram = true;
    const std::string keptFolder = second->path.parent_path().string();
    const LockedCapture locked(capture.leftAt);
    if (locked.fd < 0) {
      failedOn(capture, LeftCapture::Outcome::NotMoved, "opening " + capture.leftAt, locked.openError);
    } else if (locked.lockError != 0) {
      // Another running Visualizer's, which finishes the move itself (its Kept name shows it in
      // use below); or files here cannot be locked, which the captures' own turn below tells.
      continue;
    } else if (!platform::syncFolderToDisk(keptFolder)) {
      failedOn(capture, LeftCapture::Outcome::NotMoved, "syncing " + keptFolder, errno, keptFolder);
    } else if (::unlink(capture.leftAt.c_str()) != 0) {
      failedOn(capture, LeftCapture::Outcome::NotMoved, "removing its first name", errno);
    } else {
      platform::syncFolderToDisk(platform::folderOf(capture.leftAt));
      continue;
    }
    notNow.push_back(second->path);
    recovered.push_back(std::move(capture));
  }
  std::erase_if(found, [&](const Found& f) { return std::find(notNow.begin(), notNow.end(), f.path) != notNow.end(); });
}

// Hidden copies with a reservation note beside them were complete and being named when the
// program ended, and hold the only copy of a capture written as bytes (a snapshot): each is given
// the next capture name of its kind in its folder, which in the kept-captures folder then waits
// for the move into the output folder below.
void nameNotedPartials(const std::string& folder, bool keptFolder, const CaptureFileRequest& movieNaming,
                       const CaptureFileRequest& pictureNaming, const std::vector<std::string>& folders,
                       const std::function<bool()>& keepGoing, std::vector<LeftCapture>& recovered) {
  std::vector<std::string> partials;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (isPartialCaptureName(it->path().filename().string()) && hasReservationNote(path)) partials.push_back(path);
  }
  for (const std::string& partial : partials) {
    if (keepGoing && !keepGoing()) return;
    LeftCapture capture;
    capture.leftAt = partial;
    capture.leftWhileNamed = true;
    const LockedCapture locked(partial);
    if (locked.fd < 0) {
      failedOn(capture, LeftCapture::Outcome::NotMoved, "opening " + partial, locked.openError);
    } else if (platform::isHeldElsewhere(locked.lockError)) {
      capture.outcome = LeftCapture::Outcome::InUse;
    } else if (locked.lockError != 0) {
      // Without a lock, a copy another running Visualizer is naming cannot be told from a left one.
      failedOn(capture, LeftCapture::Outcome::NotMoved, "locking " + partial, locked.lockError);
    } else if (const std::optional<std::string> reserved = releaseReservation(capture, folders)) {
      const std::string extension = fs::path(*reserved).extension().string();
      if (!isMovie(lowerCase(extension)) && !isPicture(lowerCase(extension))) {
        // A note that names no capture's file says nothing of what the copy holds.
        capture.outcome = LeftCapture::Outcome::NotAMovie;
        recovered.push_back(std::move(capture));
        continue;
      }
      CaptureFileRequest request = isMovie(lowerCase(extension)) ? movieNaming : pictureNaming;
      request.folder = folder;
      request.extension = extension;
      const CapturePlacement placed = moveCaptureIntoFolder(partial, CaptureNaming{request, nullptr}, keepGoing);
      // Named in Kept, it is told of once it has gone on into the output folder.
      if (placed.placed() && keptFolder) continue;
      capture.outcome = placed.placed() ? LeftCapture::Outcome::Recovered : LeftCapture::Outcome::NotMoved;
      capture.savedAt = placed.path;
      if (!placed.placed()) {
        capture.error = placed.logText();
        capture.cause = placed.stopped ? std::string() : placed.cause();
      }
    }
    recovered.push_back(std::move(capture));
  }
}

// One capture, locked by its caller.
void recoverCapture(LeftCapture& capture, int fd, const CaptureFileRequest& movieNaming,
                    const CaptureFileRequest& pictureNaming, const LeftCaptureRecoveryHooks& hooks,
                    const std::vector<std::string>& folders) {
  const std::function<bool()>& keepGoing = hooks.keepGoing;
  const std::string extension = fs::path(capture.leftAt).extension().string();
  const bool movie = isMovie(lowerCase(extension));
  if (!releaseReservation(capture, folders)) return;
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
  const std::string keptFolder = keptCapturesFolder(tempFolder);
  const std::vector<std::string> folders = namingFolders(tempFolder, movieNaming, pictureNaming);
  for (const std::string& folder : folders) {
    if (folder == keptFolder) continue;
    for (const std::string& partial : removeLeftPartialCaptures(folder)) {
      LeftCapture capture;
      capture.outcome = LeftCapture::Outcome::PartialCopyRemoved;
      capture.leftAt = partial;
      recovered.push_back(std::move(capture));
    }
    // Where the user's own files are, only the notes of our hidden copies named since.
    removeOrphanCopyNotes(folder, isPartialCaptureName);
  }
  removeOrphanCopyNotes(tempFolder);
  removeOrphanCopyNotes(keptFolder);
  for (const std::string& folder : folders)
    nameNotedPartials(folder, folder == keptFolder, movieNaming, pictureNaming, folders, hooks.keepGoing, recovered);

  std::vector<Found> found = findLeftCaptures(tempFolder);
  finishMovesIntoKept(found, recovered);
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
      recoverCapture(capture, locked.fd, movieNaming, pictureNaming, hooks, folders);
    }
    recovered.push_back(std::move(capture));
  }
  return recovered;
}

std::optional<LeftCapture> recoverLetGoCapture(const LeftCapture& held, const std::string& tempFolder,
                                               const CaptureFileRequest& movieNaming,
                                               const CaptureFileRequest& pictureNaming,
                                               const LeftCaptureRecoveryHooks& hooks) {
  LeftCapture capture;
  capture.leftAt = held.leftAt;
  capture.leftByEndedProgram = held.leftByEndedProgram;
  const LockedCapture locked(capture.leftAt);
  if (locked.fd < 0 && locked.openError == ENOENT) return std::nullopt;
  if (locked.fd < 0)
    failedOn(capture, LeftCapture::Outcome::NotMoved, "opening " + capture.leftAt, locked.openError);
  else if (platform::isHeldElsewhere(locked.lockError))
    capture.outcome = LeftCapture::Outcome::InUse;
  else if (locked.lockError != 0)
    failedOn(capture, LeftCapture::Outcome::NotMoved, "locking " + capture.leftAt, locked.lockError);
  else
    recoverCapture(capture, locked.fd, movieNaming, pictureNaming, hooks,
                   namingFolders(tempFolder, movieNaming, pictureNaming));
  return capture;
}
