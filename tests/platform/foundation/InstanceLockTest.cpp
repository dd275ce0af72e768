#include "platform/foundation/InstanceLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

using platform::InstanceLockResult;

namespace {

std::string lockFile() { return std::string(std::getenv("HOME")) + "/.Visualizer.lock"; }

// Another process holding the lock, as a running copy of the program does, until it is killed.
class OtherHolder {
 public:
  OtherHolder() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const char answer = platform::takeInstanceLock(lockFile()) == InstanceLockResult::Taken ? 1 : 0;
      [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
      for (;;) ::pause();
    }
    // Only the child's end left open: a child that dies before answering ends the read.
    ::close(ready[1]);
    char answer = 0;
    holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
    ::close(ready[0]);
  }
  ~OtherHolder() { kill(); }
  bool holds() const { return holds_; }
  // As a crash or SIGKILL ends it: nothing of its own runs.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holds_ = false;
};

}  // namespace

// One test: a process takes the lock once, and keeps it for good.
TEST(InstanceLock, IsHeldAgainstOthersWhileItsHolderRunsAndFreeOnceItIsKilled) {
  OtherHolder other;
  ASSERT_TRUE(other.holds());
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::HeldElsewhere);
  other.kill();
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
  // Asked again by its holder, it is still its own.
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
}
