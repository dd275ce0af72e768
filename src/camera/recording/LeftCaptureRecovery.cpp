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
      capture.leftWhileSaving = capture.leftByEndedProgram && cut.finished;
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

// The folders a reservation note may name: where captures are given their names.
// Each once: the movies' and the pictures' output folders are mostly one.
std::vector<std::string> namingFolders(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                       const CaptureFileRequest& pictureNaming) {
  std::vector<std::string> folders;
  for (const std::string& folder : {movieNaming.folder, pictureNaming.folder, keptCapturesFolder(tempFolder)})
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  return folders;
}

// The capture waits, with its note, for the folder its note names.
void waitForFolder(LeftCapture& capture, const std::string& folder) {
  capture.outcome = LeftCapture::Outcome::FolderNotThere;
  capture.waitsFor = folder;
}

// Deals with what the capture's reservation note names (see CaptureCopyNote.h): the name the note
// named, empty without one; nothing, the capture left where it is with its note, when that failed.
std::optional<std::string> releaseReservation(LeftCapture& capture, const std::vector<std::string>& folders) {
  const LeftReservation left = releaseLeftReservation(capture.leftAt, folders);
  if (left.error == 0) return left.reserved;
  if (left.error == ENOENT && left.failedOn == platform::folderOf(left.reserved))
    waitForFolder(capture, left.failedOn);
  else
    failedOn(capture, LeftCapture::Outcome::NotMoved, "removing its empty reservation " + left.reserved, left.error,
             left.failedOn);
  return std::nullopt;
}

// A capture under a name in the temporary folder and under one in the kept-captures folder: a
// program was killed while it moved the capture into Kept by a second name and the removal of the
// first one, where the folder offers no rename that never replaces. That move is finished here,
// so that the capture is saved once, from Kept; one whose first name cannot go waits, both names
// with it, for a later start.
void finishMovesIntoKept(std::vector<LeftCaptureFile>& found, std::vector<LeftCapture>& recovered) {
  const auto sameFile = [](const LeftCaptureFile& a, const LeftCaptureFile& b) {
    return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
  };
  std::vector<std::string> notNow;
  for (const LeftCaptureFile& temp : found) {
    if (!temp.inTemp || temp.info.st_nlink < 2) continue;
    const auto second = std::find_if(found.begin(), found.end(),
                                     [&](const LeftCaptureFile& f) { return !f.inTemp && sameFile(f, temp); });
    if (second == found.end()) continue;
    notNow.push_back(temp.path);
    LeftCapture capture;
    capture.leftAt = temp.path;
    capture.leftByEndedProgram = true;
    const std::string keptFolder = platform::folderOf(second->path);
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
  std::erase_if(found, [&](const LeftCaptureFile& f) {
    return std::find(notNow.begin(), notNow.end(), f.path) != notNow.end();
  });
}

// Whether the name is `base` or `base_<n>` (n from 2, as numberedCaptureName makes them), followed
// by an extension the program writes of that kind.
bool isNumberedForm(std::string_view name, std::string_view base, bool (*isExtension)(const std::string&)) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !name.starts_with(base) || dot < base.size() ||
      !isExtension(std::string(name.substr(dot))))
    return false;
  const std::string_view number = name.substr(base.size(), dot - base.size());
  if (number.empty()) return true;
  if (number.size() < 2 || number[0] != '_' || number[1] == '0' || number == "_1") return false;
  return std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One capture, locked by its caller.
void recoverCapture(LeftCapture& capture, int fd, const CaptureFileRequest& movieNaming,
                    const CaptureFileRequest& pictureNaming, const LeftCaptureRecoveryHooks& hooks,
                    const std::vector<std::string>& folders) {
  const std::function<bool()>& keepGoing = hooks.keepGoing;
  const std::string extension = fs::path(capture.leftAt).extension().string();
  const bool movie = isMovie(lowerCase(extension));
  capture.leftWhileSaving = capture.leftByEndedProgram && !movie;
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
  if ((noted.readError == ENOENT || noted.readError == ENOTDIR) && noted.unreadPath == noted.folder) {
    waitForFolder(capture, noted.folder);
    return;
  }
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

// Whether the open file is the one found at the capture's name.
bool isTheFileFound(int fd, const LeftCapture& capture) {
  struct stat open {};
  return ::fstat(fd, &open) == 0 && open.st_dev == capture.device && open.st_ino == capture.inode;
}

// Locks the capture at capture.leftAt and recovers it. False when there is nothing to tell: it is
// gone, or its name leads to another file than the one found (the program that held it saved it
// since, and this program, or that one, made a capture of its own under the name), or elsewhere
// once it is locked. lockError: why it could not be locked (then InUse where another holds it).
bool lockAndRecover(LeftCapture& capture, const CaptureFileRequest& movieNaming,
                    const CaptureFileRequest& pictureNaming, const LeftCaptureRecoveryHooks& hooks,
                    const std::vector<std::string>& folders, int& lockError) {
  const LockedCapture locked(capture.leftAt);
  lockError = locked.lockError;
  if (locked.fd < 0) {
    if (locked.openError == ENOENT) return false;
    failedOn(capture, LeftCapture::Outcome::NotMoved, "opening " + capture.leftAt, locked.openError);
  } else if (!isTheFileFound(locked.fd, capture)) {
    return false;
  } else if (platform::isHeldElsewhere(locked.lockError)) {
    capture.outcome = LeftCapture::Outcome::InUse;
  } else if (locked.lockError == 0) {
    if (!platform::nameLeadsToOpenFile(capture.leftAt, locked.fd)) return false;
    recoverCapture(capture, locked.fd, movieNaming, pictureNaming, hooks, folders);
  }
  return true;
}

void addLeftCaptureFile(std::vector<LeftCaptureFile>& found, const std::string& path, bool inTemp) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) found.push_back({path, inTemp, info});
}

// Serial names follow the order in which the captures were made.
void sortOldestFirst(std::vector<LeftCaptureFile>& found) {
  std::sort(found.begin(), found.end(), [](const LeftCaptureFile& a, const LeftCaptureFile& b) {
    return std::tie(a.info.st_mtim.tv_sec, a.info.st_mtim.tv_nsec, a.path) <
           std::tie(b.info.st_mtim.tv_sec, b.info.st_mtim.tv_nsec, b.path);
  });
}

}  // namespace

std::string keptCapturesFolder(const std::string& tempFolder) { return tempFolder + "/Kept"; }

bool isTemporaryMovieName(std::string_view name) { return isNumberedForm(name, "movie", isMovie); }

std::string temporarySnapshotBase(const std::string& tempFolder, const std::string& extension) {
  return tempFolder + "/snapshot" + extension;
}

bool isTemporarySnapshotName(std::string_view name) { return isNumberedForm(name, "snapshot", isPicture); }

std::vector<LeftCaptureFile> findLeftCaptures(const std::string& tempFolder) {
  std::vector<LeftCaptureFile> found;
  // The temporary folder also holds photos of a snapshot in progress and whatever else was put
  // there: only the program's own movies and snapshots are taken from it.
  for (const auto& [folder, inTemp] : {std::pair{tempFolder, true}, std::pair{keptCapturesFolder(tempFolder), false}}) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::file_status status = it->symlink_status(error);
      if (error || !fs::is_regular_file(status)) continue;
      const std::string name = it->path().filename().string();
      const std::string extension = lowerCase(it->path().extension().string());
      const bool ours = inTemp ? isTemporaryMovieName(name) || isTemporarySnapshotName(name)
                               : isMovie(extension) || isPicture(extension);
      if (!ours) continue;
      addLeftCaptureFile(found, it->path().string(), inTemp);
    }
  }
  sortOldestFirst(found);
  return found;
}

std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const LeftCaptureRecoveryHooks& hooks) {
  return recoverLeftCaptures(tempFolder, findLeftCaptures(tempFolder), movieNaming, pictureNaming, hooks);
}

std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, std::vector<LeftCaptureFile> found,
                                             const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const LeftCaptureRecoveryHooks& hooks) {
  std::vector<LeftCapture> recovered;
  const std::string keptFolder = keptCapturesFolder(tempFolder);
  const std::vector<std::string> folders = namingFolders(tempFolder, movieNaming, pictureNaming);
  std::vector<std::string> swept = folders;
  std::replace(swept.begin(), swept.end(), keptFolder, tempFolder);
  for (const std::string& folder : swept) {
    // A whole picture a program was naming when it ended first gets its name: in the temporary
    // folder it is then saved below as any snapshot left there. A killed program left it, so it
    // joins what was found at the start, where its hidden name was not listed.
    for (const LeftWholeFile& whole : nameLeftWholeCaptureFiles(folder)) {
      if (folder == tempFolder && whole.named.placed()) {
        addLeftCaptureFile(found, whole.named.path, true);
        continue;
      }
      LeftCapture capture;
      capture.leftAt = whole.leftAt;
      capture.leftByEndedProgram = capture.leftWhileSaving = true;
      if (whole.named.placed()) {
        capture.outcome = LeftCapture::Outcome::Recovered;
        capture.savedAt = whole.named.path;
      } else {
        capture.error = whole.named.logText();
        capture.cause = whole.named.cause();
      }
      recovered.push_back(std::move(capture));
    }
    for (const std::string& partial : removeLeftPartialCaptures(folder)) {
      LeftCapture capture;
      capture.outcome = LeftCapture::Outcome::PartialCopyRemoved;
      capture.leftAt = partial;
      recovered.push_back(std::move(capture));
    }
  }
  for (const std::string& folder : folders) {
    if (folder == keptFolder) continue;
    // Where the user's own files are, only the notes of our hidden copies named since.
    removeOrphanCopyNotes(folder, isPartialCaptureName);
  }
  removeOrphanCopyNotes(tempFolder);
  removeOrphanCopyNotes(keptFolder);

  sortOldestFirst(found);
  finishMovesIntoKept(found, recovered);
  if (!found.empty() && hooks.foundSome) hooks.foundSome();
  for (const LeftCaptureFile& file : found) {
    if (hooks.keepGoing && !hooks.keepGoing()) break;
    LeftCapture capture;
    capture.leftAt = file.path;
    capture.device = file.info.st_dev;
    capture.inode = file.info.st_ino;
    capture.leftByEndedProgram = file.inTemp;
    int lockError = 0;
    if (!lockAndRecover(capture, movieNaming, pictureNaming, hooks, folders, lockError)) continue;
    if (lockError != 0 && !platform::isHeldElsewhere(lockError)) {
      // Where nothing can be locked, a movie another copy records looks just like a left one.
      LeftCapture refused;
      refused.outcome = LeftCapture::Outcome::LocksRefused;
      refused.leftAt = tempFolder;
      refused.error = std::strerror(lockError);
      recovered.push_back(std::move(refused));
      break;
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
  capture.device = held.device;
  capture.inode = held.inode;
  capture.leftByEndedProgram = held.leftByEndedProgram;
  int lockError = 0;
  if (!lockAndRecover(capture, movieNaming, pictureNaming, hooks, namingFolders(tempFolder, movieNaming, pictureNaming),
                      lockError))
    return std::nullopt;
  if (lockError != 0 && !platform::isHeldElsewhere(lockError))
    failedOn(capture, LeftCapture::Outcome::NotMoved, "locking " + capture.leftAt, lockError);
  return capture;
}
