// A loose cable: the document camera goes and comes back several times, at any spacing, while
// the program is still recovering from the previous loss. Once the camera stays plugged in,
// the live picture must come back.
#include <chrono>

#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

using namespace std::chrono_literals;

void plug(bool in) { simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, in); }

// The spacing between the plug events is the scenario itself: the main thread is served
// meanwhile, as the program's event loop would be.
void keepRunningFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  runEventLoopUntil([&] { return std::chrono::steady_clock::now() >= end; }, span + 1s);
}

class BouncingCamera : public CaptureFlow, public ::testing::WithParamInterface<int> {
 protected:
  // Passes once frames of the camera plugged in for good arrive and keep arriving, with no
  // search left open. Only a failure reaches the limit.
  void expectThePictureBack() {
    clearFrames();
    ASSERT_TRUE(runEventLoopUntil([&] { return frames().video >= 2; }, 60s)) << "no picture after the last plug";
    joinThreads();
    EXPECT_EQ(searchWindow(), nullptr);
    EXPECT_FALSE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
    const auto session = view.capture().m_CaptureSession_Visualizer;
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(session->inputs().size(), 2u);  // the camera and its microphone
    clearFrames();
    EXPECT_TRUE(waitFor([&] { return frames().video >= 2; }));
  }
};

using BouncingCameraSearch = CaptureFlow;

}  // namespace

TEST_P(BouncingCamera, ThePictureComesBackOnceTheCameraStaysPluggedIn) {
  const std::chrono::milliseconds spacing(GetParam());
  startCaptureThroughSearch();

  plug(false);
  keepRunningFor(spacing);
  plug(true);
  keepRunningFor(spacing);
  plug(false);
  keepRunningFor(spacing);
  plug(true);

  expectThePictureBack();
}

INSTANTIATE_TEST_SUITE_P(Spacings, BouncingCamera, ::testing::Values(50, 100, 200, 300, 500, 700, 1000, 1500, 2000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

// The loss that used to be fatal, made exact: the search has just found the re-plugged camera
// when the camera goes again, so the hand-off starts capture with a device that is gone.
TEST_F(BouncingCameraSearch, ACameraLostRightAfterTheSearchFoundItIsSearchedForAgain) {
  startCaptureThroughSearch();
  joinThreads();

  plug(false);
  ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));
  plug(true);
  ASSERT_TRUE(waitFor([] { return GlobalVar::sharedInstance().isFindDevicesFinish.load(); }));
  plug(false);
  const int windowsBefore = searchWindowsShown();
  // With the camera gone, the program must be searching again rather than sit without a picture.
  ASSERT_TRUE(runEventLoopUntil([&] { return searchWindowsShown() > windowsBefore && searchWindow(); }, 60s));

  clearFrames();
  plug(true);
  ASSERT_TRUE(runEventLoopUntil([&] { return frames().video >= 2; }, 60s));
  joinThreads();
  EXPECT_TRUE(view.capture().m_CaptureSession_Visualizer->isRunning());
  EXPECT_FALSE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
}
