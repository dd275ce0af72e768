#include "platform/foundation/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/LockHoldingProcess.h"

using platform::InstanceLockResult;

namespace {

std::string lockFile() { return std::string(std::getenv("HOME")) + "/.Visualizer.lock"; }

}  // namespace

// One test: a process takes the lock once, and keeps it for good.
TEST(InstanceLock, IsHeldAgainstOthersWhileItsHolderRunsAndFreeOnceItIsKilled) {
  LockHoldingProcess other([] { return platform::takeInstanceLock(lockFile()) == InstanceLockResult::Taken; });
  ASSERT_TRUE(other.holds());
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::HeldElsewhere);
  other.kill();
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
  // Asked again by its holder, it is still its own.
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
}
