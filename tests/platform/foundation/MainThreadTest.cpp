/*
 * Checks how steps are handed to the main thread: run inline, waited for by a worker, put off to a
 * later turn, or dropped at quit. The test body is the main thread, so handed-over steps run only
 * while it turns the event loop. Nothing here undoes beginQuit, so tests that expect a hand-off to
 * succeed belong before the last one.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "platform/foundation/MainThread.h"
#include "support/EventLoop.h"

using namespace platform;

TEST(MainThreadHandOff, RunsInlineWhenAlreadyOnTheMainThread) {
  bool ran = false;
  EXPECT_TRUE(runOnMainSync([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(MainThreadHandOff, WorkerWaitsWhileTheStepRunsOnTheMainThread) {
  std::atomic<bool> returned{false};
  std::atomic<bool> ranOnMain{false};
  bool result = false;
  std::thread worker([&] {
    result = runOnMainSync([&] { ranOnMain = isMainThread(); });
    returned = true;
  });
  // The loop has to turn before the join: joining first would leave each thread waiting for the
  // other.
  EXPECT_TRUE(runEventLoopUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(ranOnMain);
}

TEST(MainThreadHandOff, LaterStepRunsOnALaterTurnNotInline) {
  bool ran = false;
  runOnMainLater([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(runEventLoopUntil([&] { return ran; }));
}

TEST(MainThreadHandOff, QuitReleasesAWaitingWorkerAndTheStepNeverRuns) {
  std::atomic<bool> returned{false};
  std::atomic<bool> stepRan{false};
  // Starts true so that the false expected below must come from runOnMainSync.
  bool result = true;
  std::thread worker([&] {
    result = runOnMainSync([&] { stepRan = true; });
    returned = true;
  });
  // The main thread is busy elsewhere (not turning its loop) when quit begins.
  QThread::msleep(50);
  beginQuit();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(result);
  // Turns the loop once the worker has gone, so a step still queued would run now and show in
  // stepRan.
  ASSERT_TRUE(runPostedEvents());
  EXPECT_FALSE(stepRan);
  // Once quitting, a new hand-off returns at once.
  std::thread late([&] { result = runOnMainSync([&] { stepRan = true; }); });
  late.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(stepRan);
}
