#include "platform/foundation/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

std::mutex g_watcherMutex;
DiskSyncWatcher g_watcher;  // guarded by g_watcherMutex
DiskSyncFault g_fault;      // guarded by g_watcherMutex

int injectedFault(const std::string& path) {
  DiskSyncFault fault;
  {
    std::lock_guard lock(g_watcherMutex);
    fault = g_fault;
  }
  return fault ? fault(path) : 0;
}

void report(const std::string& path) {
  DiskSyncWatcher watcher;
  {
    std::lock_guard lock(g_watcherMutex);
    watcher = g_watcher;
  }
  if (watcher) watcher(path);
}

bool syncAndClose(int fd, const std::string& path) {
  if (fd < 0) return false;
  const bool synced = syncFileData(fd, path);
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

}  // namespace

bool syncFileData(int fd, const std::string& path) {
  if (const int fault = injectedFault(path); fault != 0) {
    errno = fault;
    return false;
  }
  int result;
  do {
    result = ::fdatasync(fd);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return false;
  report(path);
  return true;
}

bool syncFileToDisk(const std::string& path) {
  return syncAndClose(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
}

bool syncFolderToDisk(const std::string& folder) {
  return syncAndClose(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), folder);
}

void watchDiskSyncs(DiskSyncWatcher watcher) {
  std::lock_guard lock(g_watcherMutex);
  g_watcher = std::move(watcher);
}

void failDiskSyncs(DiskSyncFault fault) {
  std::lock_guard lock(g_watcherMutex);
  g_fault = std::move(fault);
}

}  // namespace platform
