#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "app/MainViewController.h"
#include "platform/foundation/NotificationCenter.h"

class FindDevicesViewController;

// The main view of the test process with its capture queues, made on first use and never
// destroyed: its destruction marks the application as quitting.
MainViewController& sharedMainView();

// Frames counted per output, as the frame path would receive them.
struct FrameCounts {
  int video = 0;
  int pip = 0;
  int lastWidth = 0;
  int lastHeight = 0;
};

// The main view with its capture queues, on the simulated device set, with the runtime-error
// observer registered and the device-search window in the storyboard. Every thread the test
// started has ended when the test is over. The view is made once per process and never
// destroyed: its destruction marks the application as quitting.
class CaptureFlow : public ::testing::Test {
 protected:
  CaptureFlow();
  ~CaptureFlow() override;
  void SetUp() override;
  void TearDown() override;

  FrameCounts frames() const;
  void clearFrames();
  // Runs the main event loop until done() holds (a generous limit that only a failure reaches).
  bool waitFor(const std::function<bool()>& done);
  // Waits until video frames of the given width arrive after the call.
  bool waitForFramesOfWidth(int width, int count = 2);
  // Starts the device search and waits until the main camera's frames arrive.
  void startCaptureThroughSearch();
  // The device-search window that is showing, or null.
  static FindDevicesViewController* searchWindow();
  // Waits for every thread that was started with platform::Thread, serving the main thread
  // meanwhile, so that threads waiting for it can finish.
  static void joinThreads();

  // How often a device-search window has been shown since the test began.
  int searchWindowsShown() const;

  MainViewController& view;
  platform::ObserverSet observers;

 private:
  class ShowCounter;
  std::unique_ptr<ShowCounter> showCounter_;
  mutable std::mutex mutex_;
  FrameCounts counts_;  // guarded by mutex_
};
