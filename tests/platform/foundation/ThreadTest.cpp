#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/foundation/Thread.h"

TEST(NamedThread, KeepsTheWholeLogicalNameAndTheKernelGetsItsFirst15Characters) {
  std::string logical, kernel;
  std::mutex m;
  platform::Thread::start("threadName_WaitingFinish_FindDevices", [&] {
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    std::lock_guard lock(m);
    logical = platform::currentThreadName();
    kernel = buffer;
  });
  platform::Thread::joinAll();
  EXPECT_EQ(logical, "threadName_WaitingFinish_FindDevices");
  EXPECT_EQ(kernel, "threadName_Wait");
}

TEST(NamedThread, JoinAllWaitsForEveryStartedThread) {
  std::atomic<int> finished{0};
  for (int i = 0; i < 8; ++i)
    platform::Thread::start("threadName_Snapshot", [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ++finished;
    });
  platform::Thread::joinAll();
  EXPECT_EQ(finished, 8);
}

// A thread the disk holds is waited for only so long; once it has ended, it is joined.
TEST(NamedThread, JoinAllWithinWaitsNoLongerThanItsLimitForAThreadThatHasNotEnded) {
  std::mutex m;
  std::condition_variable changed;
  bool released = false;
  platform::Thread::start("threadName_Held", [&] {
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return released; });
  });
  EXPECT_FALSE(platform::Thread::joinAllWithin(std::chrono::milliseconds(50)));
  {
    std::lock_guard lock(m);
    released = true;
  }
  changed.notify_all();
  EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::minutes(1)));
}
