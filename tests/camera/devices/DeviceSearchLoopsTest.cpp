/*
 * Checks, with two loops counted as started, that waitUntilNoLoopRuns keeps a second thread
 * waiting until loopEnded has been called for both, and still returns true when no loop is left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "camera/devices/DeviceSearchLoops.h"

TEST(DeviceSearchLoops, TheHandOffWaitsForTheLastPassOfEveryLoop) {
  DeviceSearchLoops::loopStarted();
  DeviceSearchLoops::loopStarted();
  std::atomic<bool> released{false};
  std::thread handOff([&] {
    EXPECT_TRUE(DeviceSearchLoops::waitUntilNoLoopRuns());
    released = true;
  });
  DeviceSearchLoops::loopEnded();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(released);
  DeviceSearchLoops::loopEnded();
  handOff.join();
  EXPECT_TRUE(released);
  EXPECT_TRUE(DeviceSearchLoops::waitUntilNoLoopRuns());
}
