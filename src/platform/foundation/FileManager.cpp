#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FaultHook.h"

namespace platform {
namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

PathKind pathKind(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  switch (status.type()) {
    case fs::file_type::not_found: return PathKind::Missing;
    case fs::file_type::regular: return PathKind::File;
    case fs::file_type::directory: return PathKind::Folder;
    default:
      // Pipes, sockets, devices, and paths status() could not look at (a loop of links, a
      // folder above that may not be searched).
      return PathKind::Other;
  }
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool createDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return isDirectory(path);
}

void makeFolderIfGone(const std::string& folder) {
  if (pathKind(folder) != PathKind::Missing) return;
  if (createDirectories(folder)) syncFolderToDisk(folderOf(folder));
}

bool createEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool removeFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

// O_NONBLOCK keeps the open of a pipe with nobody at its other end from waiting forever; the
// check after it keeps a folder, pipe or device from being read or written as a file.
int openRegularFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

FileContents readFileContents(const std::string& path) {
  const int fd = openRegularFile(path, O_RDONLY);
  if (fd < 0) return {std::nullopt, errno};
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return {std::nullopt, error};
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return {std::move(bytes), 0};
}

std::optional<std::string> readFile(const std::string& path) { return readFileContents(path).bytes; }

bool isSymbolicLink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

bool nameLeadsToOpenFile(const std::string& path, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

namespace {

std::atomic<int> g_refusedRename{0};
std::atomic<int> g_refusedLink{0};
FaultHook<std::string> g_reservedName;
FaultHook<std::string> g_reservationLook;

// How a file system says it does not offer a kind of rename or link at all.
bool isNotOffered(int error) { return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP; }

int renameNeverReplacing(const std::string& from, const std::string& to) {
  if (const int refused = g_refusedRename; refused != 0) return refused;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int hardLink(const std::string& from, const std::string& to) {
  if (const int refused = g_refusedLink; refused != 0) return refused;
  // link() does not follow a symbolic link.
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

enum class Reservation {
  Ours,     // the name leads to the very empty file made there as the reservation
  Changed,  // another program removed it, put a file of its own under the name, or wrote into it
  Unknown,  // the look at the name failed (errno set): nothing can be said of what it leads to
};

// What the name reserved as fd leads to now.
Reservation lookAtReservation(const std::string& name, int fd) {
  struct stat reserved {}, named {};
  if (::fstat(fd, &reserved) != 0) return Reservation::Unknown;
  int error = g_reservationLook(name);
  if (error == 0 && ::lstat(name.c_str(), &named) != 0) error = errno;
  // Gone from under the name: someone removed it.
  if (error == ENOENT) return Reservation::Changed;
  if (error != 0) {
    errno = error;
    return Reservation::Unknown;
  }
  const bool same = reserved.st_dev == named.st_dev && reserved.st_ino == named.st_ino;
  return same && reserved.st_size == 0 ? Reservation::Ours : Reservation::Changed;
}

// Takes the reservation away unless another program has the name now. When the name cannot be
// looked at, the descriptor still tells whether the file is empty and has a name at all; a
// reservation that nobody wrote into and nobody renamed away is still under the one name it was
// made with.
void removeReservation(const std::string& name, int fd) {
  const int error = errno;
  struct stat reserved {};
  const Reservation look = lookAtReservation(name, fd);
  if (look == Reservation::Ours ||
      (look == Reservation::Unknown && ::fstat(fd, &reserved) == 0 && reserved.st_size == 0 && reserved.st_nlink > 0))
    ::unlink(name.c_str());
  errno = error;
}

// Neither is offered: a plain rename would replace a file that another program (a second
// computer saving into the same shared folder) made under the name since it was looked at. So the
// name is reserved first by making an empty file under it exclusively, which fails where anything
// has the name (O_EXCL holds on SMB2, NFSv3 and FUSE), and the file is renamed onto the
// reservation, which replaces nothing but that. The rename goes ahead only while the name is seen
// to lead to the reservation; a look that fails is a failure of the rename, never taken for a name
// another program took. The reservation goes whenever the rename does not happen. A folder cannot
// take a file's name, so only files are renamed so.
RenameResult renameOntoReservation(const std::string& from, const std::string& to, const ReservationNoter& noteReservation) {
  if (noteReservation && !noteReservation(to)) return RenameResult::Failed;
  const int reservation = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (reservation < 0) return errno == EEXIST ? RenameResult::NameTaken : RenameResult::Failed;
  int error = g_reservedName(to);
  switch (lookAtReservation(to, reservation)) {
    case Reservation::Changed:
      // What has the name now is another program's, and stays as it is.
      ::close(reservation);
      return RenameResult::NameTaken;
    case Reservation::Unknown:
      error = errno;
      break;
    case Reservation::Ours:
      if (error == 0 && ::rename(from.c_str(), to.c_str()) != 0) error = errno;
      break;
  }
  if (error != 0) {
    errno = error;
    removeReservation(to, reservation);
  }
  ::close(reservation);
  if (error == 0) return RenameResult::Renamed;
  errno = error;
  return RenameResult::Failed;
}

}  // namespace

RenameResult renameWithoutReplacing(const std::string& from, const std::string& to,
                                    const ReservationNoter& noteReservation) {
  int error = renameNeverReplacing(from, to);
  if (error == 0) return RenameResult::Renamed;
  if (error == EEXIST) return RenameResult::NameTaken;
  if (!isNotOffered(error)) {
    errno = error;
    return RenameResult::Failed;
  }
  // A second name, which is never made over an existing one, then the first name goes.
  error = hardLink(from, to);
  if (error == 0) {
    if (::unlink(from.c_str()) != 0) {
      const int unlinkError = errno;
      ::unlink(to.c_str());
      errno = unlinkError;
      return RenameResult::Failed;
    }
    return RenameResult::Renamed;
  }
  if (error == EEXIST) return RenameResult::NameTaken;
  if (!isNotOffered(error)) {
    errno = error;
    return RenameResult::Failed;
  }
  return renameOntoReservation(from, to, noteReservation);
}

void refuseRenamesWithoutReplacing(int renameError, int linkError) {
  g_refusedRename = renameError;
  g_refusedLink = linkError;
}

void watchReservedNames(ReservedNameHook hook) { g_reservedName.set(std::move(hook)); }

void failLooksAtReservedNames(ReservedNameHook fault) { g_reservationLook.set(std::move(fault)); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing and says no error would otherwise be asked again for ever.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no link); nullopt for
// a loop. Relative targets count from the folder of the link that names them.
std::optional<std::string> linkTarget(const std::string& path) {
  fs::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at.string();
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return std::nullopt;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
  const auto target = linkTarget(path);
  if (!target) return false;
  // The temporary file sits beside the target, so the rename stays on one file system.
  std::string temporary = *target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  int error = errno;
  ::close(fd);
  if (written && ::rename(temporary.c_str(), target->c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    // The caller learns why, not what the clean-up said.
    errno = error;
    return false;
  }
  return true;
}

bool appendToExistingFile(const std::string& path, std::string_view bytes) {
  const int fd = openRegularFile(path, O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, bytes);
  ::close(fd);
  return ok;
}

}  // namespace platform
