// The PIP button's switch of the PIP session, on the simulated webcam.
#include <gtest/gtest.h>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

// Builds the PIP session by hand, without a device search, and leaves it stopped for the tests to
// switch. The switch works through the PIP session queue, so tests call settle() before they look
// at the result.
class PipSwitch : public CaptureFlow {
 protected:
  void SetUp() override {
    // Has to come first: it clears the session fields and would throw away the session built
    // below.
    CaptureFlow::SetUp();
    CaptureController& c = view.capture();
    GlobalVar::sharedInstance().mySelectedVideo_VisualizerPIP = nullptr;
    c.setCaptureSession_VisualizerPIP();
    c.setCaptureSession_DeviceInput_VisualizerPIP(simulated::simulatedDevice(SimulatedDevice::Webcam));
    c.setCaptureSession_DataOutput_VisualizerPIP();
    c.isVisualizerPIP_ON = false;
  }
  void TearDown() override {
    CaptureController& c = view.capture();
    // Runs behind any switch still queued, so none of them finds the session field null after it
    // is cleared below. The base TearDown then skips the PIP session.
    c.m_CaptureSessionQueue_VisualizerPIP->sync([&c] {
      if (c.m_CaptureSession_VisualizerPIP->isRunning()) c.m_CaptureSession_VisualizerPIP->stopRunning();
    });
    c.m_CaptureSession_VisualizerPIP = nullptr;
    CaptureFlow::TearDown();
  }
  // Everything queued before this call has run.
  void settle() { ASSERT_TRUE(view.capture().m_CaptureSessionQueue_VisualizerPIP->sync([] {})); }
  bool running() { return view.capture().m_CaptureSession_VisualizerPIP->isRunning(); }
};

TEST_F(PipSwitch, OnStartsTheSessionAndOffStopsIt) {
  CaptureController& c = view.capture();
  c.switchVisualizerPIP(true);
  settle();
  EXPECT_TRUE(running());
  EXPECT_TRUE(c.isVisualizerPIP_ON);
  c.switchVisualizerPIP(false);
  settle();
  EXPECT_FALSE(running());
  EXPECT_FALSE(c.isVisualizerPIP_ON);
}

TEST_F(PipSwitch, TheLastOfQuickClicksWins) {
  CaptureController& c = view.capture();
  // Three switches without a settle between them: the serial queue keeps their order, so the
  // session starts, stops and starts again, and ends up running.
  c.switchVisualizerPIP(true);
  c.switchVisualizerPIP(false);
  c.switchVisualizerPIP(true);
  settle();
  EXPECT_TRUE(running());
  EXPECT_TRUE(c.isVisualizerPIP_ON);
}

TEST_F(PipSwitch, OffWhileStoppedChangesNothing) {
  CaptureController& c = view.capture();
  // A flag that disagrees with the session shows whether the stop step touched it.
  c.isVisualizerPIP_ON = true;
  c.switchVisualizerPIP(false);
  settle();
  EXPECT_FALSE(running());
  // A stop that takes effect clears the flag, as the first test shows. Here it keeps its true, so
  // the step left a stopped session alone.
  EXPECT_TRUE(c.isVisualizerPIP_ON);
}

TEST_F(PipSwitch, OnWhileRunningChangesNothing) {
  CaptureController& c = view.capture();
  // Starts the session without the switch, so the flag stays false as SetUp left it. If it is
  // still false after the switch, the start step was skipped.
  c.m_CaptureSessionQueue_VisualizerPIP->sync([&c] { c.m_CaptureSession_VisualizerPIP->startRunning(); });
  c.switchVisualizerPIP(true);
  settle();
  EXPECT_TRUE(running());
  EXPECT_FALSE(c.isVisualizerPIP_ON);
}

}  // namespace
