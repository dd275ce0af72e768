#pragma once
// The lock a program holds on a file while it works on it (flock): the kernel lets go of it once
// the last descriptor of that open file is closed, however the program ends, so no lock outlives
// its holder. Any thread.
#include <functional>
#include <string>

namespace platform {

// Takes the exclusive lock of the open file without waiting. 0 once this open file holds it,
// otherwise the errno: EWOULDBLOCK while another open file holds it (see isHeldElsewhere), or
// ENOLCK, EOPNOTSUPP and the like where the file system cannot lock at all. `path` names the
// file for the fault hook.
int lockOpenFileExclusively(int fd, const std::string& path);

// Whether a lock's errno means another holder, as opposed to a file system that cannot lock.
bool isHeldElsewhere(int error);

// Asked before each lock with the file's path: an errno refuses the lock with it, as a network
// file system without its lock service refuses it (ENOLCK), 0 lets it through; empty: none are
// refused. For tests.
using FileLockFault = std::function<int(const std::string& path)>;
void failFileLocks(FileLockFault fault);

}  // namespace platform
