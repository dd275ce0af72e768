/*
 * Takes a non-blocking exclusive flock and reports the outcome as an errno, after a test hook has
 * had the chance to refuse it.
 */
#include "platform/foundation/OpenFileLock.h"

#include <sys/file.h>

#include <cerrno>

#include "platform/foundation/FaultHook.h"

namespace platform {
namespace {

FaultHook<std::string> g_fault;

}  // namespace

int lockOpenFileExclusively(int fd, const std::string& path) {
  if (const int fault = g_fault(path); fault != 0) return fault;
  int locked;
  // An interrupting signal is no refusal, so the call is repeated.
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 ? 0 : errno;
}

bool isHeldElsewhere(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

void failFileLocks(FileLockFault fault) { g_fault.set(std::move(fault)); }

}  // namespace platform
