#include "platform/foundation/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/foundation/FaultHook.h"
#include "platform/foundation/Thread.h"

namespace platform {
namespace {

std::mutex g_watcherMutex;
DiskSyncWatcher g_watcher;  // guarded by g_watcherMutex
FaultHook<std::string> g_fault;

void report(const std::string& path) {
  DiskSyncWatcher watcher;
  {
    std::lock_guard lock(g_watcherMutex);
    watcher = g_watcher;
  }
  if (watcher) watcher(path);
}

// How often a stoppable sync asks whether to keep waiting.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

bool syncAndClose(int fd, const std::string& path) {
  if (fd < 0) return false;
  const bool synced = syncFileData(fd, path);
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

int openFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Read right after a failed folder sync: the file system has no sync of a folder at all.
bool offersNoFolderSync() { return errno == EINVAL; }

// What the sync thread found; shared with it, as it may outlive the caller's wait.
struct PendingSync {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;    // guarded by mutex
  bool synced = false;  // guarded by mutex
  int error = 0;        // guarded by mutex
};

// Syncs the descriptor, which it owns and closes, on a thread of its own.
StoppableSync syncOwnedUnlessStopped(int fd, const std::string& path, const std::function<bool()>& keepGoing) {
  auto pending = std::make_shared<PendingSync>();
  Thread sync = Thread::start("DiskSync", [pending, fd, path] {
    const bool synced = syncAndClose(fd, path);
    const int error = errno;
    {
      std::lock_guard lock(pending->mutex);
      pending->done = true;
      pending->synced = synced;
      pending->error = error;
    }
    pending->changed.notify_all();
  });
  for (;;) {
    {
      std::unique_lock lock(pending->mutex);
      if (pending->changed.wait_for(lock, kStopPoll, [&] { return pending->done; })) {
        const bool synced = pending->synced;
        const int error = pending->error;
        lock.unlock();
        sync.join();
        errno = error;
        return synced ? StoppableSync::Synced : StoppableSync::Failed;
      }
    }
    // The thread is left to end by itself; everything it touches is its own.
    if (!keepGoing()) return StoppableSync::Stopped;
  }
}

StoppableSync syncUnlessStopped(int fd, const std::string& path, const std::function<bool()>& keepGoing) {
  if (fd < 0) return StoppableSync::Failed;
  if (!keepGoing) return syncAndClose(fd, path) ? StoppableSync::Synced : StoppableSync::Failed;
  return syncOwnedUnlessStopped(fd, path, keepGoing);
}

}  // namespace

bool syncFileData(int fd, const std::string& path) {
  if (const int fault = g_fault(path); fault != 0) {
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
  return syncAndClose(openFolder(folder), folder) || offersNoFolderSync();
}

StoppableSync syncFileDataUnlessStopped(int fd, const std::string& path, const std::function<bool()>& keepGoing) {
  // The caller keeps its descriptor, and may close it while the sync still runs on this one.
  return syncUnlessStopped(::fcntl(fd, F_DUPFD_CLOEXEC, 0), path, keepGoing);
}

StoppableSync syncFolderUnlessStopped(const std::string& folder, const std::function<bool()>& keepGoing) {
  const StoppableSync result = syncUnlessStopped(openFolder(folder), folder, keepGoing);
  return result == StoppableSync::Failed && offersNoFolderSync() ? StoppableSync::Synced : result;
}

void watchDiskSyncs(DiskSyncWatcher watcher) {
  std::lock_guard lock(g_watcherMutex);
  g_watcher = std::move(watcher);
}

void failDiskSyncs(DiskSyncFault fault) { g_fault.set(std::move(fault)); }

}  // namespace platform
