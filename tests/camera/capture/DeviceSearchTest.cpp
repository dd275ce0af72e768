/*
 * Follows the device search from its start to the hand-off, with a camera present, plugged in
 * later, missing, or the window closed by hand. The search runs on threads of its own while the
 * tests keep the event loop going. A test first waits for a window or for frames, then joins the
 * threads so that the hand-off is complete, and only then reads the results. These show in three
 * places that have to agree: the global selection, the capture sessions and the main view's
 * controls.
 */
#include <QPushButton>

#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/devices/FindDevicesViewController.h"
#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewController.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SpinningIndicator.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

using DeviceSearch = CaptureFlow;

// A missing selection gives an empty name, so the test fails on a mismatch instead of reading
// through null.
std::string nameOf(const std::shared_ptr<MyVideo>& camera) { return camera ? camera->strLocalizedName_Video : ""; }

// isHidden tells the widget's own state; isVisible would also be false whenever the main window
// itself is not shown.
bool showsConnected(MainViewController& view) {
  return !view.layout().Button_DeviceConnect->isHidden() && view.layout().Button_DeviceDisconnect->isHidden() &&
         !view.layout().ImageView_DeviceConnect->image().isNull();
}

// The exact opposite in all three parts. An indicator changed only halfway satisfies neither
// function.
bool showsDisconnected(MainViewController& view) {
  return view.layout().Button_DeviceConnect->isHidden() && !view.layout().Button_DeviceDisconnect->isHidden() &&
         view.layout().ImageView_DeviceConnect->image().isNull();
}

}  // namespace

TEST_F(DeviceSearch, APresentCameraEndsTheSearchAndCaptureStarts) {
  startCaptureThroughSearch();
  // Frames can arrive while hand-off threads are still at work, so the state below is read only
  // after they have ended.
  joinThreads();
  GlobalVar& g = GlobalVar::sharedInstance();
  // The window opens even when the camera is already there and is gone again by now, so only the
  // counter can prove it was shown.
  EXPECT_EQ(searchWindowsShown(), 1);
  EXPECT_EQ(searchWindow(), nullptr);
  EXPECT_TRUE(view.capture().hasVideo);
  EXPECT_TRUE(view.capture().hasAudio);
  EXPECT_TRUE(showsConnected(view));
  // The spinner holds the PIP button, which the hand-off enabled, disabled until the first frame.
  EXPECT_FALSE(view.layout().ProgressIndicator_Waiting->isHidden());
  EXPECT_TRUE(view.layout().isL_PIP_enable);
  EXPECT_FALSE(view.layout().Button_PIP->isEnabled());
  // Indexes start at 0 but the numbers in the names at 1, so index 0 goes with "1 : ". The PIP
  // camera is also at 0 because it is counted in a list of its own.
  EXPECT_EQ(g.indexOfSelectedVideo_Visualizer, 0);
  EXPECT_EQ(nameOf(g.mySelectedVideo_Visualizer), "1 : Tarvel Glintframe 830");
  EXPECT_EQ(g.indexOfSelectedVideo_VisualizerPIP, 0);
  EXPECT_EQ(nameOf(g.mySelectedVideo_VisualizerPIP), "1 : Simulated USB Webcam");
  EXPECT_EQ(g.indexOfSelectedAudio, 0);
  ASSERT_TRUE(g.mySelectedAudio.get());
  EXPECT_EQ(g.mySelectedAudio.get()->strLocalizedName, "Tarvel Glintframe 830 Microphone");

  // The default size is offered in two subtypes: the first in device order is chosen.
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  EXPECT_EQ(format->width, 1920);
  EXPECT_EQ(format->height, 1080);
  // Index and selection must point to the same entry, not merely to one of equal size. Here that
  // is index 6, the earlier of the two 1920x1080 entries.
  EXPECT_EQ(g.arrayMySelectedVideoFormats_Visualizer.get().at(g.indexOfSelectedVideoFormat_Visualizer), format);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_Visualizer, 6);
  // Shows that the chosen format reaches the delivered frames: only frames arriving from here on
  // count.
  EXPECT_TRUE(waitForFramesOfWidth(1920));
  EXPECT_TRUE(g.uvcSelectedVideo_Visualizer.get());
  EXPECT_FALSE(g.isAVCaptureSessionErrorKey);
  EXPECT_TRUE(view.preview().is1stRenderPreview);
  EXPECT_TRUE(view.capture().isSupportSWRotate_Visualizer);
  // The camera and the microphone.
  EXPECT_EQ(view.capture().m_CaptureSession_Visualizer->inputs().size(), 2u);

  // The PIP session is built with the webcam's first format but not started.
  ASSERT_TRUE(view.capture().m_CaptureSession_VisualizerPIP);
  EXPECT_EQ(view.capture().m_CaptureSession_VisualizerPIP->inputs().size(), 1u);
  EXPECT_FALSE(view.capture().m_CaptureSession_VisualizerPIP->isRunning());
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 0);
  EXPECT_EQ(g.mySelectedVideoFormat_VisualizerPIP.get(), g.arrayMySelectedVideoFormats_VisualizerPIP.get().at(0));
}

TEST_F(DeviceSearch, WithoutACameraTheWindowSearchesUntilOneIsPluggedIn) {
  // Done before the search starts, so that even its first pass finds nothing.
  simulated::unplugAllSimulatedDevices();
  view.capture().startFindDevicesThreads();
  ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));
  // Several passes find nothing: the window stays and nothing starts.
  runEventLoopUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_NE(searchWindow(), nullptr);
  EXPECT_FALSE(view.capture().m_CaptureSession_Visualizer);

  // Only this camera comes back. Microphone and webcam stay unplugged, which is why audio and PIP
  // remain off below and the session has a single input.
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  ASSERT_TRUE(waitFor([&] { return view.capture().m_CaptureSession_Visualizer && frames().video >= 2; }));
  joinThreads();
  EXPECT_EQ(searchWindow(), nullptr);
  // One window served the whole search; the passes that found nothing did not open another.
  EXPECT_EQ(searchWindowsShown(), 1);
  EXPECT_FALSE(view.capture().hasAudio);
  EXPECT_EQ(GlobalVar::sharedInstance().indexOfSelectedAudio, -1);
  EXPECT_EQ(GlobalVar::sharedInstance().indexOfSelectedVideo_VisualizerPIP, -1);
  EXPECT_FALSE(view.layout().isL_PIP_enable);
  EXPECT_FALSE(view.capture().m_CaptureSession_VisualizerPIP);
  EXPECT_EQ(view.capture().m_CaptureSession_Visualizer->inputs().size(), 1u);
}

TEST_F(DeviceSearch, CloseWithoutASupportedCameraLeavesCaptureOff) {
  struct Case {
    const char* name;
    int mainMode;
  };
  for (const Case c : {Case{"only the webcam", 0}, Case{"another main mode", 1}}) {
    SCOPED_TRACE(c.name);
    GlobalVar& g = GlobalVar::sharedInstance();
    // Starts from the connected display, so a switch to disconnected can be told from a display
    // that was never touched.
    view.display_LSide_DeviceConnect();
    // With the mode at 0 the missing camera is what keeps capture off. In the other case the
    // camera stays plugged in, so the mode alone does.
    if (c.mainMode == 0) simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
    g.nMainMode = c.mainMode;
    view.capture().startFindDevicesThreads();
    ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));
    searchWindow()->Button_Close->click();
    searchWindow() ? searchWindow()->Button_Close->click() : void();  // a second Close changes nothing
    joinThreads();
    EXPECT_EQ(searchWindow(), nullptr);
    EXPECT_FALSE(view.capture().hasVideo);
    // In another main mode the hand-off changes nothing, not even the indicator.
    EXPECT_TRUE(c.mainMode == 0 ? showsDisconnected(view) : showsConnected(view));
    EXPECT_TRUE(view.layout().ProgressIndicator_Waiting->isHidden());
    EXPECT_FALSE(view.capture().m_CaptureSession_Visualizer);
    EXPECT_EQ(g.indexOfSelectedVideo_Visualizer, -1);
    // The webcam was still found and listed for PIP, although it does not count as a main camera.
    if (c.mainMode == 0) {
      EXPECT_FALSE(g.myDevices.get()->arrayVisualizerPIP.get().empty());
    }
    // SetUp and TearDown do not run between the cases, so mode and devices are put back by hand.
    g.nMainMode = 0;
    simulated::resetSimulatedDevices();
  }
}

TEST_F(DeviceSearch, ClosingTheWindowOtherwiseEndsTheSearchAsCloseDoes) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  view.capture().startFindDevicesThreads();
  ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));
  // Closes the window itself without going through its Close button.
  searchWindow()->close();
  joinThreads();
  EXPECT_EQ(searchWindow(), nullptr);
  // Has to be checked here, since TearDown sets this flag as well.
  EXPECT_TRUE(GlobalVar::sharedInstance().isFindDevicesFinish);
  EXPECT_FALSE(view.capture().hasVideo);
  EXPECT_FALSE(view.capture().m_CaptureSession_Visualizer);
}
