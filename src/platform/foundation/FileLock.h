#pragma once
// An exclusive lock (flock) on one file, held while the object lives. It belongs to the open
// file, not to the name: it stays on the file through a rename, and the kernel lets go of it
// however the program ends. Another open file, in this process or another, cannot take it
// meanwhile. Any thread; one object is used by one thread at a time.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class FileLock {
 public:
  // Opens the file at path (read only, never waiting; a symbolic link is not followed) and locks
  // it without waiting. Nothing when it cannot: *error is then EWOULDBLOCK when another open
  // file holds a lock on it, EINVAL when what has the name is no regular file (a folder, a
  // pipe), and another error number when the file cannot be opened or its file system cannot
  // lock at all (ENOLCK, EOPNOTSUPP, ...).
  static std::optional<FileLock> tryExclusive(const std::string& path, int* error);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // The locked file's descriptor, open while the lock is held.
  int fd() const { return fd_; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  void release();

  int fd_ = -1;
};

// The same lock taken on an open file that the caller keeps: held until the last descriptor of
// that open file is closed. 0 once this open file holds it, otherwise the errno: EWOULDBLOCK
// while another open file holds it (see isHeldElsewhere), or ENOLCK, EOPNOTSUPP and the like
// where the file system cannot lock at all. `path` names the file for the fault hook.
int lockOpenFileExclusively(int fd, const std::string& path);

// Whether a lock's errno means another holder, as opposed to a file system that cannot lock.
bool isHeldElsewhere(int error);

// Asked before each lock with the file's path: an errno refuses the lock with it, as a network
// file system without its lock service refuses it (ENOLCK), 0 lets it through; empty: none are
// refused. For tests.
using FileLockFault = std::function<int(const std::string& path)>;
void failFileLocks(FileLockFault fault);

}  // namespace platform
