#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Thread.h"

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
  auto queue = std::make_unique<SerialQueue>("q");
  std::atomic<bool> started{false}, release{false}, firstDone{false}, droppedRan{false};
  queue->async([&] {
    started = true;
    while (!release) std::this_thread::yield();
    firstDone = true;
  });
  while (!started) std::this_thread::yield();
  std::atomic<int> syncResult{-1};
  std::thread waiter([&] { syncResult = queue->sync([&] { droppedRan = true; }) ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::thread stopper([&] { queue->stop(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  release = true;
  stopper.join();
  waiter.join();
  EXPECT_TRUE(firstDone);
  EXPECT_FALSE(droppedRan);
  EXPECT_EQ(syncResult, 0);
  // A stopped queue takes no more work.
  EXPECT_FALSE(queue->sync([&] { droppedRan = true; }));
  EXPECT_FALSE(droppedRan);
}
