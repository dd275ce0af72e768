#pragma once
// An exclusive lock (flock) on one file, held while the object lives. It belongs to the open
// file, not to the name: it stays on the file through a rename, and the kernel lets go of it
// however the program ends. Another open file, in this process or another, cannot take it
// meanwhile. Any thread; one object is used by one thread at a time.
#include <optional>
#include <string>

namespace platform {

class FileLock {
 public:
  // Opens the file at path (read only; a symbolic link is not followed) and locks it without
  // waiting. Nothing when it cannot: *error is then EWOULDBLOCK when another open file holds a
  // lock on it, and another error number when the file cannot be opened or its file system
  // cannot lock at all (ENOLCK, EOPNOTSUPP, ...).
  static std::optional<FileLock> tryExclusive(const std::string& path, int* error);
  // The same for a file already open: the lock is taken on fd's open file, through a copy of the
  // descriptor that this object owns.
  static std::optional<FileLock> tryExclusive(int fd, int* error);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // The locked file's descriptor, open while the lock is held.
  int fd() const { return fd_; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  static std::optional<FileLock> lockOwned(int fd, int* error);
  void release();

  int fd_ = -1;
};

}  // namespace platform
