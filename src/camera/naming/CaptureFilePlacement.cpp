#include "camera/naming/CaptureFilePlacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemErrorText.h"

namespace {

constexpr std::string_view kPartialPrefix = ".Visualizer-partial-";
constexpr std::size_t kPartialRandomChars = 6;  // what mkstemp puts in place of "XXXXXX"
constexpr std::size_t kCopyPiece = 4u << 20;

CapturePlacement failed(std::string step, std::string where, int error) {
  CapturePlacement result;
  result.error = error;
  result.step = std::move(step);
  result.where = std::move(where);
  return result;
}

// A hidden file in the folder, open for writing; its path, or nothing (errno set).
std::optional<std::string> makePartial(const std::string& folder, int& fd) {
  std::string path = folder + "/" + std::string(kPartialPrefix) + std::string(kPartialRandomChars, 'X');
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0644);
  return path;
}

// Gives the finished hidden file its capture name and makes both lasting; the partial is
// removed when that fails.
CapturePlacement namePartial(const std::string& partial, const CaptureNaming& naming) {
  const std::string folder = naming.folder();
  const std::optional<std::string> named =
      takeCaptureName(naming, [&](const std::string& path) { return platform::renameWithoutReplacing(partial, path); });
  if (!named) {
    const int error = errno;
    ::unlink(partial.c_str());
    return failed("naming the capture in " + folder, folder, error);
  }
  CapturePlacement result;
  result.path = *named;
  // The name reaches the disk with the folder: a power cut after this keeps the capture.
  if (!platform::syncFolderToDisk(folder)) result.step = "syncing " + folder;
  return result;
}

// Copies the source into a hidden file of the folder, synced; the hidden file's path.
CapturePlacement copyIntoPartial(const std::string& source, const std::string& folder,
                                 const std::function<bool()>& keepGoing) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    const int error = errno;
    return failed("reading " + source, source, error);
  }
  int out = -1;
  const std::optional<std::string> partial = makePartial(folder, out);
  if (!partial) {
    const int error = errno;
    ::close(in);
    return failed("copying into " + folder, folder, error);
  }
  CapturePlacement result;
  std::vector<char> piece(kCopyPiece);
  for (;;) {
    if (keepGoing && !keepGoing()) {
      result.stopped = true;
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
      // The copy must be on the disk before it gets the name that says it is complete.
      if (platform::syncFileData(out, *partial)) {
        result.path = *partial;
      } else {
        const int error = errno;
        result = failed("copying into " + folder, folder, error);
      }
      break;
    }
    if (!platform::writeAll(out, std::string_view(piece.data(), static_cast<std::size_t>(n)))) {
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
  if (!result.placed()) ::unlink(partial->c_str());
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

}  // namespace

std::string CapturePlacement::logText() const {
  if (stopped) return "stopped before it was complete";
  return step + ": " + std::strerror(error);
}

std::string CapturePlacement::cause() const { return platform::causeOfSystemError(error, where); }

CapturePlacement moveCaptureIntoFolder(const std::string& source, const CaptureNaming& naming,
                                       const std::function<bool()>& keepGoing) {
  const std::string folder = naming.folder();
  if (!makeFolder(folder)) {
    const int error = errno;
    return failed("making " + folder, folder, error);
  }

  if (sameDisk(source, folder)) {
    const std::optional<std::string> named = takeCaptureName(
        naming, [&](const std::string& path) { return platform::renameWithoutReplacing(source, path); });
    // Folders of one disk can still be apart (two mounts of it): those take the copy below.
    if (!named && errno != EXDEV) {
      const int error = errno;
      return failed("moving " + source + " into " + folder, folder, error);
    }
    if (named) {
      CapturePlacement result;
      result.path = *named;
      if (!platform::syncFolderToDisk(folder)) result.step = "syncing " + folder;
      platform::syncFolderToDisk(platform::folderOf(source));
      return result;
    }
  }
  const CapturePlacement copied = copyIntoPartial(source, folder, keepGoing);
  if (!copied.placed()) return copied;
  CapturePlacement result = namePartial(copied.path, naming);
  if (!result.placed()) return result;
  // The source goes only once its copy is on the disk under its name.
  if (::unlink(source.c_str()) == 0) platform::syncFolderToDisk(platform::folderOf(source));
  return result;
}

CapturePlacement writeCaptureIntoFolder(std::string_view bytes, const CaptureNaming& naming) {
  const std::string folder = naming.folder();
  if (!makeFolder(folder)) {
    const int error = errno;
    return failed("making " + folder, folder, error);
  }
  int fd = -1;
  const std::optional<std::string> partial = makePartial(folder, fd);
  if (!partial) {
    const int error = errno;
    return failed("writing into " + folder, folder, error);
  }
  int error = 0;
  if (!platform::writeAll(fd, bytes) || !platform::syncFileData(fd, *partial)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(partial->c_str());
    return failed("writing into " + folder, folder, error);
  }
  return namePartial(*partial, naming);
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
    if (!isPartialCaptureName(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) removed.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  return removed;
}
