#include "platform/foundation/InstanceLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/foundation/OpenFileLock.h"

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
    char answer = 0;
    holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
    ::close(ready[0]);
    ::close(ready[1]);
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

// What a fresh process gets when it takes the lock at path (the lock, once taken, is the
// process's for good, so each try has a process of its own).
InstanceLockResult takenByAFreshProcess(const std::string& path) {
  int answer[2];
  if (::pipe(answer) != 0) return InstanceLockResult::Failed;
  const pid_t child = ::fork();
  if (child == 0) {
    const char result = static_cast<char>(platform::takeInstanceLock(path));
    [[maybe_unused]] const ssize_t n = ::write(answer[1], &result, 1);
    ::_exit(0);
  }
  char result = static_cast<char>(InstanceLockResult::Failed);
  [[maybe_unused]] const ssize_t n = ::read(answer[0], &result, 1);
  ::close(answer[0]);
  ::close(answer[1]);
  ::waitpid(child, nullptr, 0);
  return static_cast<InstanceLockResult>(result);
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
  OtherHolder other;
  ASSERT_TRUE(other.holds());
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::HeldElsewhere);
  other.kill();
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
  // Asked again by its holder, it is still its own.
  EXPECT_EQ(platform::takeInstanceLock(lockFile()), InstanceLockResult::Taken);
}
