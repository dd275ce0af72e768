#include "platform/foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

std::optional<FileLock> FileLock::tryExclusive(const std::string& path, int* error) {
  // Close-on-exec: a program started from here must not carry the lock on after this one ends.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  return lockOwned(fd, error);
}

std::optional<FileLock> FileLock::tryExclusive(int fd, int* error) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    *error = errno;
    return std::nullopt;
  }
  return lockOwned(own, error);
}

std::optional<FileLock> FileLock::lockOwned(int fd, int* error) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    *error = errno;
    ::close(fd);
    return std::nullopt;
  }
  *error = 0;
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
  // Let go at once: a copy of the descriptor elsewhere (a writer's) would otherwise keep the
  // open file, and with it the lock, until it too is closed.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
