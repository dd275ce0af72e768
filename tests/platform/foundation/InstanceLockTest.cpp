#include "platform/foundation/InstanceLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/foundation/FileLock.h"
#include "support/OtherProcess.h"

using platform::InstanceLockResult;

namespace {

std::string lockFile() { return std::string(std::getenv("HOME")) + "/.Visualizer.lock"; }

// Another process holding the lock, as a running copy of the program does, until it is killed.
OtherProcess otherHolder() {
  return OtherProcess([] { return platform::takeInstanceLock(lockFile()) == InstanceLockResult::Taken ? 1 : 0; });
}

// What a fresh process gets when it takes the lock at path (the lock, once taken, is the
// process's for good, so each try has a process of its own).
InstanceLockResult takenByAFreshProcess(const std::string& path) {
  const OtherProcess fresh([&] { return static_cast<int>(platform::takeInstanceLock(path)); });
  return static_cast<InstanceLockResult>(fresh.answer());
}

}  // namespace

// Only another copy holding it keeps a copy out: a lock that cannot be had for any other reason
// is no reason to stop, and is not taken for one.
TEST(InstanceLock, ALockThatCannotBeMadeOrThatTheFileSystemRefusesFailsRatherThanSeemingHeld) {
  ASSERT_EQ(::mkdir(lockFile().c_str(), 0700), 0);
  EXPECT_EQ(takenByAFreshProcess(lockFile()), InstanceLockResult::Failed);
  ASSERT_EQ(::rmdir(lockFile().c_str()), 0);
  platform::failFileLocks([](const std::string&) { return ENOLCK; });
  EXPECT_EQ(takenByAFreshProcess(lockFile()), InstanceLockResult::Failed);
  platform::failFileLocks({});
  EXPECT_EQ(takenByAFreshProcess(lockFile()), InstanceLockResult::Taken);
}

// One test: a process takes the lock once, and keeps it for good.
TEST(InstanceLock, IsHeldAgainstOthersWhileItsHolderRunsAndFreeOnceItIsKilled) {
  OtherProcess other = otherHolder();
  ASSERT_EQ(other.answer(), 1);
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::HeldElsewhere);
  other.kill();
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
  // Asked again by its holder, it is still its own.
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
}

// A program that has shown its end lets the next start run while it still ends.
TEST(InstanceLock, OnceReleasedItIsFreeForOthersWhileItsHolderStillRuns) {
  OtherProcess other([] {
    if (platform::takeInstanceLock(lockFile()) != InstanceLockResult::Taken) return 0;
    platform::releaseInstanceLock();
    return 1;
  });
  ASSERT_EQ(other.answer(), 1);
  EXPECT_EQ(takenByAFreshProcess(lockFile()), InstanceLockResult::Taken);
}
