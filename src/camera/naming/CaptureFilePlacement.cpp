#include "camera/naming/CaptureFilePlacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/naming/CopyUnderWay.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/DiskWrite.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/SystemErrorText.h"

namespace {

constexpr std::string_view kPartialPrefix = ".Visualizer-partial-";
constexpr std::size_t kPartialRandomChars = 6;  // what mkstemp puts in place of "XXXXXX"
constexpr std::size_t kCopyPiece = 4u << 20;

CapturePlacement failed(std::string step, std::string where, int error) {
  CapturePlacement result;
  result.error = error;
  result.failedStep = std::move(step);
  result.where = std::move(where);
  return result;
}

CapturePlacement stoppedPlacement() {
  CapturePlacement result;
  result.stopped = true;
  return result;
}

CapturePlacement placedAt(std::string path) {
  CapturePlacement result;
  result.path = std::move(path);
  return result;
}

// A hidden file in the folder, open for writing; its path, or nothing (errno set). It is locked
// for as long as `lock` holds it, also once fd is closed and through a rename, so that a start of
// another copy of the program, which removes the hidden files a killed program left, leaves it
// alone until it is named; a file system that cannot lock only loses that.
std::optional<std::string> makePartial(const std::string& folder, int& fd, std::optional<platform::FileLock>& lock) {
  std::string path = folder + "/" + std::string(kPartialPrefix) + std::string(kPartialRandomChars, 'X');
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0644);
  int lockError = 0;
  lock = platform::FileLock::tryExclusive(fd, path, &lockError);
  return path;
}

// Renames from to the name, never replacing a file. Where the name has to be reserved first, a
// reservation note beside `holder` (the file the next start saves the capture from, should the
// program end before the rename) names the reservation until the rename is done or undone.
platform::RenameResult renameNotingReservation(const std::string& from, const std::string& name,
                                               const std::string& holder) {
  bool noted = false;
  const platform::RenameResult result = platform::renameWithoutReplacing(from, name, [&](const std::string& reserved) {
    noted = true;
    return writeReservationNote(holder, reserved);
  });
  if (noted) removeReservationNote(holder);
  return result;
}

// Gives the finished hidden file its capture name and makes the name last; neither the hidden
// file nor the named one is left when that fails. `holder` as above.
CapturePlacement namePartial(const std::string& partial, const CaptureNaming& naming,
                             const std::function<bool()>& keepGoing, const std::string& holder) {
  const std::string folder = naming.folder();
  const std::optional<std::string> named = takeCaptureName(
      naming, [&](const std::string& path) { return renameNotingReservation(partial, path, holder); });
  if (!named) {
    const int error = errno;
    ::unlink(partial.c_str());
    return failed("naming the capture in " + folder, folder, error);
  }
  // The name reaches the disk with the folder: a power cut after this keeps the capture.
  const platform::StoppableSync synced = platform::syncFolderUnlessStopped(folder, keepGoing);
  if (synced == platform::StoppableSync::Synced) return placedAt(*named);
  const int error = errno;
  // A name the disk did not confirm is no saved capture; the source still holds it.
  ::unlink(named->c_str());
  return synced == platform::StoppableSync::Stopped ? stoppedPlacement() : failed("syncing " + folder, folder, error);
}

// Copies the source into a hidden file of the folder, synced; the hidden file's path, locked while
// `held` lives. The hidden file is left to underWay (when given) until the copy names it or
// removes it.
CapturePlacement copyIntoPartial(const std::string& source, const std::string& folder,
                                 const std::function<bool()>& keepGoing, CopyUnderWay* underWay,
                                 std::optional<platform::FileLock>& held) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    const int error = errno;
    return failed("reading " + source, source, error);
  }
  int out = -1;
  const std::optional<std::string> partial = makePartial(folder, out, held);
  if (!partial) {
    const int error = errno;
    ::close(in);
    return failed("copying into " + folder, folder, error);
  }
  CapturePlacement result;
  std::vector<char> piece(kCopyPiece);
  // Given up already: the hidden file goes again at once, below.
  const bool left = !underWay || underWay->leaves(*partial);
  for (;;) {
    if (!left || (keepGoing && !keepGoing())) {
      result = stoppedPlacement();
      break;
    }
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      result = failed("reading " + source, source, error);
      break;
    }
    if (n == 0) {
      // The copy must be on the disk before it gets the name that says it is complete. A slow
      // stick can take longer than a quitting program waits: then the copy goes at once.
      switch (platform::syncFileDataUnlessStopped(out, *partial, keepGoing)) {
        case platform::StoppableSync::Synced:
          result.path = *partial;
          break;
        case platform::StoppableSync::Failed: {
          const int error = errno;
          result = failed("copying into " + folder, folder, error);
          break;
        }
        case platform::StoppableSync::Stopped:
          result = stoppedPlacement();
          break;
      }
      break;
    }
    if (!platform::writeToFile(out, std::string_view(piece.data(), static_cast<std::size_t>(n)), *partial)) {
      const int error = errno;
      result = failed("copying into " + folder, folder, error);
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && result.placed()) {
    const int error = errno;
    result = failed("copying into " + folder, folder, error);
  }
  if (!result.placed()) {
    ::unlink(partial->c_str());
    held.reset();
  }
  return result;
}

// A capture is not lost for want of its folder: one removed, or never made, is made again.
bool makeFolder(const std::string& folder) {
  if (platform::isDirectory(folder)) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) errno = error.value();
  return !error && platform::isDirectory(folder);
}

bool sameDisk(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

// The source renamed to `named` is placed once the folder's list of names is on the disk; when the
// disk fails that, the source gets its name back.
CapturePlacement confirmRename(const std::string& source, const std::string& named, const std::string& folder) {
  if (platform::syncFolderToDisk(folder)) {
    // The source's old name is gone for good with its folder; failing that, a power cut could
    // bring it back beside the capture, which the next start then finds saved twice at worst.
    platform::syncFolderToDisk(platform::folderOf(source));
    return placedAt(named);
  }
  const int error = errno;
  CapturePlacement result = failed("syncing " + folder, folder, error);
  if (platform::renameWithoutReplacing(named, source) == platform::RenameResult::Renamed)
    platform::syncFolderToDisk(platform::folderOf(source));
  else
    result.unconfirmedPath = named;
  return result;
}

}  // namespace

std::string CapturePlacement::logText() const {
  if (stopped) return "stopped before it was complete";
  return failedStep + ": " + std::strerror(error);
}

std::string CapturePlacement::cause() const { return platform::causeOfSystemError(error, where); }

CapturePlacement moveCaptureIntoFolder(const std::string& source, const CaptureNaming& naming,
                                       const std::function<bool()>& keepGoing, CopyUnderWay* underWay) {
  const std::string folder = naming.folder();
  if (!makeFolder(folder)) {
    const int error = errno;
    return failed("making " + folder, folder, error);
  }

  if (sameDisk(source, folder)) {
    // Told to stop before the move: the source stays where it is.
    if (keepGoing && !keepGoing()) return stoppedPlacement();
    const std::optional<std::string> named = takeCaptureName(
        naming, [&](const std::string& path) { return renameNotingReservation(source, path, source); });
    if (named) return confirmRename(source, *named, folder);
    // Folders of one disk can still be apart (two mounts of it): those take the copy below.
    if (errno != EXDEV) {
      const int error = errno;
      return failed("moving " + source + " into " + folder, folder, error);
    }
  }
  if (underWay && !underWay->begin()) return stoppedPlacement();
  // Without the note a program ended between naming the copy and removing the source would have
  // the next start save the capture twice; the copy is not given up for want of it.
  writeCopyNote(source, folder);
  std::optional<platform::FileLock> partialHeld;
  CapturePlacement result = underWay && !underWay->leaves(copyNotePath(source))
                                ? stoppedPlacement()
                                : copyIntoPartial(source, folder, keepGoing, underWay, partialHeld);
  // Given up meanwhile, its hidden file is gone: nothing is named.
  if (underWay && !underWay->settle() && result.placed()) result = stoppedPlacement();
  // The source is what the next start saves should the program end while the copy is named: the
  // copy itself is then removed as a left hidden file.
  if (result.placed()) result = namePartial(result.path, naming, keepGoing, source);
  partialHeld.reset();
  if (!result.placed()) {
    removeCopyNote(source);
    return result;
  }
  // The source goes only once its copy is on the disk under its name.
  if (::unlink(source.c_str()) == 0) {
    removeCopyNote(source);
    platform::syncFolderToDisk(platform::folderOf(source));
  }
  return result;
}

CapturePlacement writeWholeCaptureFile(std::string_view bytes, const CaptureNaming& naming,
                                       std::optional<platform::FileLock>& lock) {
  const std::string folder = naming.folder();
  if (!makeFolder(folder)) {
    const int error = errno;
    return failed("making " + folder, folder, error);
  }
  int fd = -1;
  const std::optional<std::string> partial = makePartial(folder, fd, lock);
  if (!partial) {
    const int error = errno;
    return failed("writing into " + folder, folder, error);
  }
  int error = 0;
  if (!platform::writeToFile(fd, bytes, *partial) || !platform::syncFileData(fd, *partial)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  CapturePlacement result;
  if (error == 0) {
    // Whole on the disk now, the hidden file is itself what the next start saves, should the
    // program end before it has its name.
    result = namePartial(*partial, naming, {}, *partial);
  } else {
    // Nothing half-made stays.
    ::unlink(partial->c_str());
    result = failed("writing into " + folder, folder, error);
  }
  if (!result.placed()) lock.reset();
  return result;
}

bool isPartialCaptureName(std::string_view name) {
  if (name.size() != kPartialPrefix.size() + kPartialRandomChars || name.substr(0, kPartialPrefix.size()) != kPartialPrefix)
    return false;
  for (const char c : name.substr(kPartialPrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::vector<std::string> removeLeftPartialCaptures(const std::string& folder) {
  std::vector<std::string> removed;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return removed;
  DIR* dir = ::fdopendir(folderFd);
  if (!dir) {
    ::close(folderFd);
    return removed;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!isPartialCaptureName(entry->d_name) || hasReservationNote(folder + "/" + entry->d_name)) continue;
    const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const std::string path = folder + "/" + entry->d_name;
    // Removed while its lock is held, so no other program starts on it meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && platform::lockOpenFileExclusively(fd, path) == 0 &&
        ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
      removed.push_back(path);
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

std::vector<LeftWholeFile> nameLeftWholeCaptureFiles(const std::string& folder) {
  std::vector<std::string> noted;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string path = folder + "/" + entry->d_name;
      if (isPartialCaptureName(entry->d_name) && hasReservationNote(path)) noted.push_back(path);
    }
    ::closedir(dir);
  }
  std::vector<LeftWholeFile> named;
  for (const std::string& partial : noted) {
    const int fd = platform::openRegularFile(partial, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) continue;
    // Named while its lock is held, so that no other program starts on it meanwhile; one whose
    // name leads elsewhere by then was named by its own program.
    if (platform::lockOpenFileExclusively(fd, partial) != 0 || !platform::nameLeadsToOpenFile(partial, fd)) {
      ::close(fd);
      continue;
    }
    const LeftReservation left = releaseLeftReservation(partial, {folder});
    if (left.error != 0) {
      // Its note stays with it.
      named.push_back({partial, failed("removing its empty reservation " + left.reserved, left.failedOn, left.error)});
    } else if (platform::folderOf(left.reserved) == folder) {
      const CaptureNamePromise name = promiseCaptureFile(left.reserved);
      LeftWholeFile file{partial, moveCaptureIntoFolder(partial, CaptureNaming{{}, &name})};
      if (!file.named.placed() && file.named.unconfirmedPath.empty()) writeReservationNote(partial, left.reserved);
      named.push_back(std::move(file));
    }
    ::close(fd);
  }
  return named;
}
