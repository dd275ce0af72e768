/*
 * Posts the commands that change the camera or format and checks how the running capture follows,
 * for the main picture and for the PIP. Most tests start capture through the search, put the new
 * choice into GlobalVar and then post the command, because the handlers take the choice from
 * there. Effects on the view are checked as soon as the post returns, while frames and the
 * device's active format are waited for. Two tests skip the search and call the start routine
 * directly, to reach the format fallback and the case with no camera selected.
 */
#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewController.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

// The commands reach the view as the other windows send them: by name, through the observers
// the view registers itself.
class CaptureChange : public CaptureFlow {
 protected:
  // The base set-up must come first, as the clearing applies to what it registered. The view's own
  // list is emptied before registering so that one post is not handled twice.
  void SetUp() override {
    CaptureFlow::SetUp();
    observers.clear();  // the view's own set below has the runtime-error observer too
    view.observers.clear();
    view.registerNotificationObservers();
  }
  // The view's handlers go before the base tears down, so no command reaches the view during that.
  void TearDown() override {
    view.observers.clear();
    CaptureFlow::TearDown();
  }
};

// The tests check results right after this returns, so they rely on the handlers having run within
// the call.
void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

// Gives the first match, or -1 when the size is not offered, so callers check the result before
// indexing with it. With 1920x1080 followed by 640x480, asking for 640x480 gives 1.
long indexOfSize(const std::vector<std::shared_ptr<MyVideoFormat>>& formats, int width, int height) {
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i]->width == width && formats[i]->height == height) return static_cast<long>(i);
  return -1;
}

}  // namespace

TEST_F(CaptureChange, AFormatChangeRestartsTheSameSessionWithTheNewFormat) {
  startCaptureThroughSearch();
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto session = view.capture().m_CaptureSession_Visualizer;
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  const long index = indexOfSize(formats, 640, 480);
  ASSERT_GE(index, 0);
  // The format and its index are set as a pair, so that both describe the same choice when the
  // command arrives.
  g.mySelectedVideoFormat_Visualizer = formats[index];
  g.indexOfSelectedVideoFormat_Visualizer = index;
  // Cleared so that the true expected after the post can only come from the change.
  view.preview().is1stRenderPreview = false;

  post("event_ChangeDeviceFormat_Visualizer");
  EXPECT_TRUE(view.preview().is1stRenderPreview);
  EXPECT_TRUE(waitForFramesOfWidth(640));
  EXPECT_EQ(view.capture().m_CaptureSession_Visualizer, session);
  EXPECT_TRUE(session->isRunning());
  // Asks the device itself, since the selection in GlobalVar was written by this test and would
  // prove nothing.
  EXPECT_EQ(simulated::simulatedDevice(SimulatedDevice::DocumentCamera)->activeFormat(), formats[index]->format);
  EXPECT_EQ(view.capture().writeState, CaptureController::WriteState_Idle);
}

TEST_F(CaptureChange, ACameraChangeSetsTheCameraUpAgainAndRestarts) {
  startCaptureThroughSearch();
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto session = view.capture().m_CaptureSession_Visualizer;
  const auto controller = g.uvcSelectedVideo_Visualizer.get();
  const auto input = view.capture().m_VideoDeviceInput_Visualizer;
  // A value other than 0 makes the reset by the camera set-up visible.
  g.indexOfSelectedRotate_Visualizer = 3;

  post("event_ChangeDevice_Visualizer");
  EXPECT_NE(g.uvcSelectedVideo_Visualizer.get(), controller);
  EXPECT_NE(view.capture().m_VideoDeviceInput_Visualizer, input);
  EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, 0);
  EXPECT_EQ(view.capture().writeState, CaptureController::WriteState_DeviceChanged);
  EXPECT_TRUE(waitForFramesOfWidth(1920));
  EXPECT_EQ(view.capture().m_CaptureSession_Visualizer, session);
  // The session object is kept while its camera input is replaced, so an input or output left over
  // from before would raise these counts.
  EXPECT_EQ(session->inputs().size(), 2u);
  EXPECT_EQ(session->outputs().size(), 3u);
}

TEST_F(CaptureChange, ACameraWithoutItsDefaultSizeRunsTheLastFormat) {
  GlobalVar& g = GlobalVar::sharedInstance();
  FindMyDevice::sharedInstance()->findDevices(0);
  g.myDevices = FindMyDevice::sharedInstance();
  // A copy, so that the default size set below does not alter the record held by the device list.
  auto webcam = std::make_shared<MyVideo>(*g.myDevices.get()->arrayVisualizerPIP.get().at(0));
  webcam->nDefaultResolutionWidth = 1920;
  webcam->nDefaultResolutionHeight = 1080;
  view.capture().hasVideo = true;
  g.indexOfSelectedVideo_Visualizer = 0;
  g.mySelectedVideo_Visualizer = webcam;
  // Starts at the first entry, so with several formats the fallback has to move it: with four
  // formats it ends at 3.
  g.indexOfSelectedVideoFormat_Visualizer = 0;

  view.capture().startRunning_AVFoundation_AfterFindDevices_Visualizer();
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(g.mySelectedVideoFormat_Visualizer.get(), formats.back());
  EXPECT_EQ(g.indexOfSelectedVideoFormat_Visualizer, static_cast<long>(formats.size()) - 1);
  EXPECT_TRUE(waitForFramesOfWidth(formats.back()->width));
}

// An index of -1 means no camera is selected. The start routine must then return before it creates
// a session or marks the preview for a first render.
TEST_F(CaptureChange, NoMainCameraStartsNothing) {
  GlobalVar::sharedInstance().indexOfSelectedVideo_Visualizer = -1;
  view.capture().startRunning_AVFoundation_AfterFindDevices_Visualizer();
  EXPECT_FALSE(view.capture().m_CaptureSession_Visualizer);
  EXPECT_FALSE(view.preview().is1stRenderPreview);
}

TEST_F(CaptureChange, APipCameraChangeWhilePipIsOffRebuildsWithoutStarting) {
  startCaptureThroughSearch();
  int refills = 0;
  // Counts the notification that the change sends out, to show that the resolution list is
  // refilled once per camera change.
  observers.add("event_Update_PIPResolutionContent", [&](const platform::Notification&) { ++refills; });
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto input = view.capture().m_VideoDeviceInput_VisualizerPIP;
  g.indexOfSelectedVideo_VisualizerPIP = 0;

  post("event_Update_PIPSetting_Device");
  EXPECT_EQ(refills, 1);
  EXPECT_NE(view.capture().m_VideoDeviceInput_VisualizerPIP, input);
  // The PIP session has a single input, whereas the main one also carries a microphone. A second
  // input here would mean the old camera was not removed.
  EXPECT_EQ(view.capture().m_CaptureSession_VisualizerPIP->inputs().size(), 1u);
  EXPECT_FALSE(view.capture().m_CaptureSession_VisualizerPIP->isRunning());
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 0);
  EXPECT_EQ(g.mySelectedVideoFormat_VisualizerPIP.get(), g.arrayMySelectedVideoFormats_VisualizerPIP.get().at(0));
}

TEST_F(CaptureChange, PipChangesWhilePipIsOnRestartItWithTheChosenFormat) {
  startCaptureThroughSearch();
  GlobalVar& g = GlobalVar::sharedInstance();
  view.capture().isVisualizerPIP_ON = true;
  // The flag is set first, and the start then runs on the PIP session's own queue, so the test
  // waits for frames before going on.
  view.capture().m_CaptureSessionQueue_VisualizerPIP->async([this] { view.capture().func_StartRunningWithSelectedFormat_VisualizerPIP(); });
  ASSERT_TRUE(waitFor([&] { return frames().pip >= 2; }));

  g.indexOfSelectedVideo_VisualizerPIP = 0;
  post("event_Update_PIPSetting_Device");
  // Frames counted before the camera change would satisfy the next wait at once, so the count
  // starts again here.
  clearFrames();
  EXPECT_TRUE(waitFor([&] { return frames().pip >= 2; }));

  const auto formats = g.arrayMySelectedVideoFormats_VisualizerPIP.get();
  const long index = indexOfSize(formats, 1280, 720);
  ASSERT_GE(index, 0);
  // Only the index is set here, unlike in the main format change. The handler has to look up the
  // format itself, which the check of the selected format below confirms.
  g.indexOfSelectedVideoFormat_VisualizerPIP = index;
  post("event_Update_PIPSetting_Resolution");
  const auto webcam = simulated::simulatedDevice(SimulatedDevice::Webcam);
  // The device may switch after the post has returned, so its active format is waited for.
  EXPECT_TRUE(waitFor([&] { return webcam->activeFormat() == formats[index]->format; }));
  EXPECT_EQ(g.mySelectedVideoFormat_VisualizerPIP.get(), formats[index]);
  EXPECT_TRUE(view.capture().m_CaptureSession_VisualizerPIP->isRunning());
}
