#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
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
