#include "platform/foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/foundation/FaultHook.h"
#include "platform/foundation/FileManager.h"

namespace platform {
namespace {

FaultHook<std::string> g_fault;

}  // namespace

std::optional<FileLock> FileLock::tryExclusive(const std::string& path, int* error) {
  // Close-on-exec: a program started from here must not carry the lock on after this one ends.
  // Only a regular file is opened: a pipe under the name would hold the caller for good.
  const int fd = openRegularFile(path, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  return lockOwned(fd, path, error);
}

std::optional<FileLock> FileLock::tryExclusive(int fd, const std::string& path, int* error) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    *error = errno;
    return std::nullopt;
  }
  return lockOwned(own, path, error);
}

std::optional<FileLock> FileLock::lockOwned(int fd, const std::string& path, int* error) {
  *error = lockOpenFileExclusively(fd, path);
  if (*error != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ < 0) return;
  // Let go at once: a copy of the descriptor elsewhere (a child forked meanwhile, until it
  // execs) would otherwise keep the open file, and with it the lock, until it too is closed.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

int lockOpenFileExclusively(int fd, const std::string& path) {
  if (const int fault = g_fault(path); fault != 0) return fault;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 ? 0 : errno;
}

bool isHeldElsewhere(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

void failFileLocks(FileLockFault fault) { g_fault.set(std::move(fault)); }

}  // namespace platform
