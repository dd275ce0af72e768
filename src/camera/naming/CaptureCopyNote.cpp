#include "camera/naming/CaptureCopyNote.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/DiskRead.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"

namespace {

constexpr std::string_view kNoteSuffix = ".copying";
constexpr std::string_view kReservationSuffix = ".reserving";
constexpr std::size_t kCompareChunk = 1u << 20;

std::string noteOf(const std::string& capture) { return capture + std::string(kNoteSuffix); }
std::string reservationNoteOf(const std::string& capture) { return capture + std::string(kReservationSuffix); }

struct OpenFile {
  // Never through a link, and never waiting at a pipe.
  explicit OpenFile(const std::string& at) : path(at), fd(platform::openRegularFile(at, O_RDONLY | O_NOFOLLOW)) {
    if (fd < 0) {
      error = errno;
      return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0) size = static_cast<std::uint64_t>(info.st_size);
  }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  std::string path;
  int fd;
  int error = 0;
  std::uint64_t size = 0;
};

// Whether a failed open or look means nothing is there to compare (gone, or no regular file),
// as opposed to a disk that did not answer.
bool isNothingThere(int error) { return error == ENOENT || error == ENOTDIR || error == EINVAL || error == ELOOP; }

NotedCopy unread(NotedCopy noted, int error, const std::string& path) {
  noted.readError = error;
  noted.unreadPath = path;
  return noted;
}

// Whether both files hold the same bytes; nothing when a read failed (*failed then says which
// file, errno why).
std::optional<bool> sameBytes(const OpenFile& a, const OpenFile& b, const OpenFile** failed) {
  std::vector<char> left(kCompareChunk), right(kCompareChunk);
  for (std::uint64_t at = 0; at < a.size;) {
    const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, a.size - at));
    for (const auto& [file, into] : {std::pair{&a, left.data()}, std::pair{&b, right.data()}}) {
      if (!platform::readFileAt(file->fd, at, into, bytes, file->path)) {
        *failed = file;
        return std::nullopt;
      }
    }
    if (std::memcmp(left.data(), right.data(), bytes) != 0) return false;
    at += bytes;
  }
  return true;
}

}  // namespace

bool writeCopyNote(const std::string& capture, const std::string& folder) {
  return platform::writeFileAtomically(noteOf(capture), folder) &&
         platform::syncFolderToDisk(platform::folderOf(capture));
}

void removeCopyNote(const std::string& capture) { ::unlink(noteOf(capture).c_str()); }

std::string copyNotePath(const std::string& capture) { return noteOf(capture); }

bool hasCaptureNote(const std::string& capture) {
  struct stat info {};
  return ::lstat(noteOf(capture).c_str(), &info) == 0 || ::lstat(reservationNoteOf(capture).c_str(), &info) == 0;
}

void removeOrphanCopyNotes(const std::string& folder, const std::function<bool(std::string_view capture)>& ofCapture) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    std::string_view capture;
    for (const std::string_view suffix : {kNoteSuffix, kReservationSuffix})
      if (name.size() > suffix.size() && name.ends_with(suffix)) capture = name.substr(0, name.size() - suffix.size());
    if (capture.empty() || (ofCapture && !ofCapture(capture))) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), std::string(capture).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Written in place, with one write, not beside and renamed: the note may sit in the output folder,
// which a program killed between the two would leave a stray file in. A note cut short by a kill
// or a power cut names nothing whole, and was made before any reservation.
bool writeReservationNote(const std::string& capture, const std::string& reserved) {
  const std::string note = reservationNoteOf(capture);
  const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  int error = 0;
  if (!platform::writeAll(fd, reserved) || !platform::syncFileData(fd, note)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && platform::syncFolderToDisk(platform::folderOf(capture))) return true;
  if (error == 0) error = errno;
  ::unlink(note.c_str());
  errno = error;
  return false;
}

void removeReservationNote(const std::string& capture) {
  const int error = errno;
  ::unlink(reservationNoteOf(capture).c_str());
  errno = error;
}

bool hasReservationNote(const std::string& capture) {
  struct stat info {};
  return ::lstat(reservationNoteOf(capture).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

LeftReservation releaseLeftReservation(const std::string& capture, const std::vector<std::string>& folders) {
  LeftReservation left;
  const std::string note = reservationNoteOf(capture);
  const platform::FileContents named = platform::readFileContents(note);
  const auto failed = [&](const std::string& on) {
    left.error = errno;
    left.failedOn = on;
    return left;
  };
  if (!named.bytes) {
    if (isNothingThere(named.error)) return left;
    errno = named.error;
    return failed(note);
  }
  left.reserved = *named.bytes;
  const bool inFolders = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
    return platform::folderOf(left.reserved) == folder && left.reserved.size() > folder.size() + 1;
  });
  if (inFolders) {
    struct stat info {};
    if (::lstat(left.reserved.c_str(), &info) != 0) {
      if (!isNothingThere(errno)) return failed(left.reserved);
      // A folder not there now (a stick unplugged, a share not mounted, a file in its place) may
      // hold the empty name once it is back: the note waits for it. The folder itself may be a
      // link (the documents folder on another disk), which is followed; one that cannot be
      // looked at for another reason is a failure, not a folder that is gone.
      const std::string folder = platform::folderOf(left.reserved);
      const int look = ::stat(folder.c_str(), &info) == 0 ? 0 : errno;
      if (look != 0 && look != ENOENT && look != ENOTDIR) {
        errno = look;
        return failed(folder);
      }
      if (look != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOENT;
        return failed(folder);
      }
    } else if (S_ISREG(info.st_mode) && info.st_size == 0) {
      // The name went before the note: a power cut in between brings back only the note.
      if (::unlink(left.reserved.c_str()) != 0 && errno != ENOENT) return failed(left.reserved);
      if (!platform::syncFolderToDisk(platform::folderOf(left.reserved))) return failed(platform::folderOf(left.reserved));
    }
  }
  ::unlink(note.c_str());
  return left;
}

NotedCopy wholeCopyOf(const std::string& capture) {
  NotedCopy noted;
  const platform::FileContents note = platform::readFileContents(noteOf(capture));
  if (!note.bytes) return isNothingThere(note.error) ? noted : unread(noted, note.error, noteOf(capture));
  noted.folder = *note.bytes;
  if (noted.folder.empty()) return noted;
  const OpenFile source(capture);
  if (source.fd < 0) return isNothingThere(source.error) ? noted : unread(noted, source.error, capture);
  // A folder that is not there now may be on a stick unplugged or a share not mounted, with the
  // whole copy in it: like a copy that cannot be read, it leaves the capture for a later start.
  DIR* dir = ::opendir(noted.folder.c_str());
  if (!dir) return unread(noted, errno, noted.folder);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      const int error = errno;
      if (error != 0) noted = unread(noted, error, noted.folder);
      break;
    }
    // A hidden copy was never given its name: it is no saved capture.
    if (isPartialCaptureName(entry->d_name)) continue;
    const std::string path = noted.folder + "/" + entry->d_name;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (isNothingThere(error)) continue;
      noted = unread(noted, error, path);
      break;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != source.size) continue;
    const OpenFile candidate(path);
    if (candidate.fd < 0) {
      if (isNothingThere(candidate.error)) continue;
      noted = unread(noted, candidate.error, path);
      break;
    }
    if (candidate.size != source.size) continue;
    const OpenFile* failed = nullptr;
    const std::optional<bool> same = sameBytes(source, candidate, &failed);
    if (!same) {
      const int error = errno;
      noted = unread(noted, error, failed->path);
      break;
    }
    if (*same) {
      noted.path = path;
      break;
    }
  }
  ::closedir(dir);
  return noted;
}
