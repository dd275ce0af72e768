#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Thread.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/ProcessThreads.h"

using platform::SerialQueue;

TEST(SerialQueue, RunsTasksOneAtATimeInQueueOrderOnItsNamedThread) {
  SerialQueue queue("CaptureSessionQueue_Visualizer");
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < 50; ++i)
    queue.async([&, i] {
      if (running.fetch_add(1) != 0) overlapped = true;
      order.push_back(i);
      running.fetch_sub(1);
    });
  std::string name;
  ASSERT_TRUE(queue.sync([&] { name = platform::currentThreadName(); }));
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(name, "CaptureSessionQueue_Visualizer");
}

TEST(SerialQueue, SyncFromItsOwnTaskRunsInlineInsteadOfDeadlocking) {
  SerialQueue queue("q");
  bool inner = false;
  ASSERT_TRUE(queue.sync([&] { queue.sync([&] { inner = queue.isCurrent(); }); }));
  EXPECT_TRUE(inner);
}

TEST(SerialQueue, StopLetsTheRunningTaskFinishDropsTheRestAndReleasesWaiters) {
  Gate started, release, waiting;
  auto queue = std::make_unique<SerialQueue>("q");
  std::atomic<bool> firstDone{false}, droppedRan{false};
  queue->async([&] {
    started.open();
    EXPECT_TRUE(release.wait()) << "the first task was never let go";
    firstDone = true;
  });
  ASSERT_TRUE(started.wait()) << "the first task never started";
  queue->async([&] { droppedRan = true; });
  std::atomic<int> syncResult{-1};
  std::thread waiter([&] {
    waiting.open();
    syncResult = queue->sync([&] { droppedRan = true; }) ? 1 : 0;
  });
  EXPECT_TRUE(waiting.wait()) << "the waiter never started";
  std::thread stopper([&] { queue->stop(); });
  // The waiter is let go once the stop has dropped the queued tasks (or refused its own), while
  // the first task still runs: only then may that task finish.
  EXPECT_TRUE(runEventLoopUntil([&] { return syncResult != -1; }));
  EXPECT_EQ(syncResult, 0);
  EXPECT_FALSE(firstDone);
  release.open();
  stopper.join();
  waiter.join();
  EXPECT_TRUE(firstDone);
  EXPECT_FALSE(droppedRan);
  // A stopped queue takes no more work.
  EXPECT_FALSE(queue->sync([&] { droppedRan = true; }));
  EXPECT_FALSE(droppedRan);
}

// The last owner of a queue can be let go inside one of its tasks (a session's last reference
// held by a task, say): the queue cannot wait for its own worker, and the worker must end after
// that task without touching the queue it no longer has.
TEST(SerialQueue, ATaskThatDestroysItsOwnQueueLetsTheWorkerEndAfterIt) {
  Gate release;
  auto queue = std::make_unique<SerialQueue>("SelfDestroyedQ");
  std::atomic<bool> after{false}, droppedRan{false};
  ASSERT_TRUE(queue->sync([] {}));
  ASSERT_EQ(threadsNamed("SelfDestroyedQ"), 1);
  queue->async([&] {
    EXPECT_TRUE(release.wait()) << "the task was never let go";
    queue.reset();
    after = true;
  });
  queue->async([&] { droppedRan = true; });
  release.open();
  EXPECT_TRUE(runEventLoopUntil([&] { return after && threadsNamed("SelfDestroyedQ") == 0; }));
  EXPECT_FALSE(droppedRan);
}

// A queue whose task the disk holds past the end's wait: stopping it within a limit drops what
// is queued, lets the held task go on by itself and does not wait for it, also when the queue
// goes; the task's thread ends once the task does.
TEST(SerialQueue, StopWithinLeavesATaskStillRunningAtTheLimitToEndByItself) {
  Gate release;
  auto queue = std::make_unique<SerialQueue>("HeldTaskQ");
  std::atomic<bool> started{false}, held{false}, droppedRan{false};
  queue->async([&] {
    started = true;
    EXPECT_TRUE(release.wait()) << "the task was never let go";
    held = true;
  });
  ASSERT_TRUE(runEventLoopUntil([&] { return started.load(); }));
  queue->async([&] { droppedRan = true; });
  EXPECT_FALSE(queue->stopWithin(std::chrono::milliseconds(20)));
  queue.reset();
  EXPECT_FALSE(held) << "the queue waited for its task past the limit";
  release.open();
  EXPECT_TRUE(runEventLoopUntil([&] { return held && threadsNamed("HeldTaskQ") == 0; }));
  EXPECT_FALSE(droppedRan);
}

TEST(SerialQueue, StopWithinWaitsForATaskThatEndsInTimeAndThenTheQueuesThread) {
  Gate release;
  SerialQueue queue("EndingTaskQ");
  std::atomic<bool> started{false}, ended{false};
  queue.async([&] {
    started = true;
    EXPECT_TRUE(release.wait()) << "the task was never let go";
    ended = true;
  });
  ASSERT_TRUE(runEventLoopUntil([&] { return started.load(); }));
  std::thread opener([&] { release.open(); });
  EXPECT_TRUE(queue.stopWithin(std::chrono::seconds(60)));
  opener.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(threadsNamed("EndingTaskQ"), 0);
}

// Work queued to run even if the queue stops (the end of a movie, which nothing else would
// finish) is not dropped with the rest: the worker runs it after the task it was running when
// the queue stopped, and stop() waits for it.
TEST(SerialQueue, ATaskQueuedToRunEvenIfStoppedRunsBeforeTheStopReturnsAndTheRestIsDropped) {
  Gate release;
  SerialQueue queue("KeptTaskQ");
  release.hold(queue);
  std::mutex m;
  std::vector<std::string> ran;  // guarded by m
  const auto note = [&](const std::string& what) {
    std::lock_guard lock(m);
    ran.push_back(what + " on " + platform::currentThreadName());
  };
  queue.async([&] { note("dropped"); });
  queue.asyncEvenIfStopped([&] { note("kept"); });
  // Dropped by the stop while the held task still runs: then the held task may end.
  queue.async([opens = std::shared_ptr<void>(nullptr, [&](void*) { release.open(); })] {});
  queue.async([&] { note("dropped"); });
  queue.stop();
  std::lock_guard lock(m);
  EXPECT_EQ(ran, std::vector<std::string>{"kept on KeptTaskQ"});
}

// Once the worker has ended nothing else would run it: it runs at once, where it is queued.
TEST(SerialQueue, ATaskQueuedToRunEvenIfStoppedOnAQueueWhoseWorkerEndedRunsAtOnce) {
  SerialQueue queue("EndedQ");
  queue.stop();
  bool dropped = false;
  queue.async([&] { dropped = true; });
  std::thread::id ranOn;
  queue.asyncEvenIfStopped([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_FALSE(dropped);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}
