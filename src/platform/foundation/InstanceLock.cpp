#include "platform/foundation/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/foundation/FileLock.h"

namespace platform {
namespace {

std::mutex g_mutex;
int g_heldFd = -1;  // guarded by g_mutex; open while the lock is held
InstanceLockWatcher g_releaseWatcher;  // guarded by g_mutex

}  // namespace

InstanceLockResult takeInstanceLock(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_heldFd >= 0) return InstanceLockResult::Taken;
  // Close-on-exec: a program started from here (a file opened in its application) must not
  // carry the lock on after this one ends.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceLockResult::Failed;
  if (const int error = lockOpenFileExclusively(fd, path); error != 0) {
    ::close(fd);
    errno = error;
    return isHeldElsewhere(error) ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Failed;
  }
  g_heldFd = fd;
  return InstanceLockResult::Taken;
}

void releaseInstanceLock() {
  InstanceLockWatcher watcher;
  {
    std::lock_guard lock(g_mutex);
    if (g_heldFd < 0) return;
    // Unlocked first: a child the program forked may share the open file until it execs.
    ::flock(g_heldFd, LOCK_UN);
    ::close(g_heldFd);
    g_heldFd = -1;
    watcher = g_releaseWatcher;
  }
  if (watcher) watcher();
}

void watchInstanceLockRelease(InstanceLockWatcher watcher) {
  std::lock_guard lock(g_mutex);
  g_releaseWatcher = std::move(watcher);
}

}  // namespace platform
