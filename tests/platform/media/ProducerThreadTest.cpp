#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/foundation/Thread.h"
#include "platform/media/ProducerThread.h"
#include "support/EventLoop.h"
#include "support/ProcessThreads.h"

using platform::media::ProducerThread;

// A device let go of inside its own sample callback is destroyed on its producer: the producer
// cannot wait for itself, and ends by itself at its next look at the stop request.
TEST(ProducerThread, DestroyedOnItsOwnThreadItEndsByItself) {
  auto owner = std::make_shared<std::unique_ptr<ProducerThread>>(std::make_unique<ProducerThread>());
  std::atomic<int> rounds{0};
  (*owner)->start([owner, &rounds](ProducerThread::StopRequest& stop) {
    platform::setCurrentThreadName("SelfEndedProducer");
    for (;;) {
      if (++rounds == 3) owner->reset();
      if (stop.waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1))) return;
    }
  });
  EXPECT_TRUE(runEventLoopUntil([&] { return rounds >= 3 && threadsNamed("SelfEndedProducer") == 0; }));
  EXPECT_EQ(rounds, 3);
}

TEST(ProducerThread, StopWakesAWaitingBodyAndWaitsForIt) {
  ProducerThread producer;
  for (int start = 0; start < 2; ++start) {
    // Each start runs its body with a stop request of its own, not yet made.
    std::atomic<bool> waiting{false}, ended{false};
    producer.start([&](ProducerThread::StopRequest& stop) {
      waiting = !stop.requested();
      EXPECT_TRUE(stop.waitUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
      ended = true;
    });
    ASSERT_TRUE(runEventLoopUntil([&] { return waiting.load(); }));
    producer.stop();
    EXPECT_TRUE(ended);
  }
}
