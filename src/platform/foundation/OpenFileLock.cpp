#include "platform/foundation/OpenFileLock.h"

#include <sys/file.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

std::mutex g_faultMutex;
FileLockFault g_fault;  // guarded by g_faultMutex

int injectedFault(const std::string& path) {
  FileLockFault fault;
  {
    std::lock_guard lock(g_faultMutex);
    fault = g_fault;
  }
  return fault ? fault(path) : 0;
}

}  // namespace

int lockOpenFileExclusively(int fd, const std::string& path) {
  if (const int fault = injectedFault(path); fault != 0) return fault;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 ? 0 : errno;
}

bool isHeldElsewhere(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

void failFileLocks(FileLockFault fault) {
  std::lock_guard lock(g_faultMutex);
  g_fault = std::move(fault);
}

}  // namespace platform
