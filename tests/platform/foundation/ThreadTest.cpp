#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/Thread.h"
#include "support/OtherProcess.h"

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

// Past its limit, the end's wait still waits for work that ending would cut (the only copy of a
// movie being written), and then no longer for a thread the disk holds.
TEST(NamedThread, JoinAllWithinWaitsPastItsLimitUntilUncutWorkIsOver) {
  std::mutex m;
  std::condition_variable changed;
  bool heldReleased = false, workReleased = false;
  platform::Thread::start("threadName_Held", [&] {
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return heldReleased; });
  });
  std::atomic<bool> inWork{false}, workDone{false};
  platform::Thread::start("threadName_OnlyCopy", [&] {
    const platform::UncutWork onlyCopy;
    inWork = true;
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return workReleased; });
    workDone = true;
  });
  while (!inWork) std::this_thread::yield();
  std::atomic<bool> waiting{false};
  std::thread releaser([&] {
    while (!waiting) std::this_thread::yield();
    // A wait that stops at its limit has returned by now (it needs no wake-up), so that one
    // returning before the work is over is seen; a right one waits for the release whenever it comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
      std::lock_guard lock(m);
      workReleased = true;
    }
    changed.notify_all();
  });
  waiting = true;
  EXPECT_FALSE(platform::Thread::joinAllWithin(std::chrono::milliseconds(0)));
  EXPECT_TRUE(workDone);
  releaser.join();
  {
    std::lock_guard lock(m);
    heldReleased = true;
  }
  changed.notify_all();
  EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::minutes(1)));
}

// A process forked from this one (as tests start a second program) has only the thread that
// forked: one of this process's threads that has ended but not been joined yet is none of its
// own, and a thread the child starts, joins and waits for ends as in any process.
TEST(NamedThread, AForkedProcessStartsAndJoinsThreadsOfItsOwn) {
  std::atomic<bool> ended{false};
  platform::Thread::start("threadName_Ended", [&] { ended = true; });
  while (!ended) std::this_thread::yield();
  const OtherProcess child([] {
    std::atomic<int> ran{0};
    platform::Thread own = platform::Thread::start("threadName_Child", [&] { ++ran; });
    own.join();
    platform::Thread::start("threadName_Child", [&] { ++ran; });
    platform::Thread::joinAll();
    return platform::Thread::joinAllWithin(std::chrono::minutes(1)) ? ran.load() : -1;
  });
  EXPECT_EQ(child.answer(), 2);
  platform::Thread::joinAll();
}
