#pragma once
// One running copy of the program per user: a lock on a file that the kernel lets go of when
// the process ends, however it ends, so a killed program never keeps the next one out.
#include <functional>
#include <string>

namespace platform {

enum class InstanceLockResult {
  Taken,          // this process holds the lock until it ends
  HeldElsewhere,  // another running process holds it
  Failed,         // the lock file could not be made or locked; errno says why
};

// Locks the file at path, creating it when missing, without waiting. Once taken, the lock is
// held until it is released or the process ends; taking it again meanwhile answers Taken.
InstanceLockResult takeInstanceLock(const std::string& path);

// Lets go of the lock, when this process holds it: the program has shown its end, and what it
// still does until it ends (a thread a slow disk holds) must not keep the next start out.
void releaseInstanceLock();

// Called on the releasing thread the moment the lock has gone, before the program goes on;
// empty: nothing is. For tests, which see through it what a new start would find at the first
// moment it may run.
using InstanceLockWatcher = std::function<void()>;
void watchInstanceLockRelease(InstanceLockWatcher watcher);

}  // namespace platform
