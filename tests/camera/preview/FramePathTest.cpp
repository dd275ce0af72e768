/*
 * Drives frames and menu commands through the live preview and checks what ends up on screen: fit,
 * zoom limits, rotation, freeze, canvas size and the annotation layers above the picture. Most
 * tests call configure, deliver a frame, change a setting or post a command, and deliver again,
 * because a change of view takes effect when the next frame renders. The canvas is the clip view
 * plus the scaled picture in each direction, and many of the expected numbers follow from that.
 * Two tests post commands at random moments while frames render, to catch steps that get lost
 * between threads.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <chrono>
#include <random>
#include <string>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/devices/MyVideo.h"
#include "camera/preview/FramePathFixture.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/DataOutput.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "workspace/layout/LayoutController.h"

namespace {

// The colours are in blue, green, red order. Their fourth component is 0, as in the result of
// shownColour(), so whole scalars can be compared.
const cv::Scalar kRed(0, 0, 255), kBlue(255, 0, 0), kGreen(0, 255, 0);

// The handler gets the object as std::any, so callers wrap text in std::string; a bare literal
// would be stored as a const char pointer.
void post(const std::string& name, std::any object = {}) {
  platform::NotificationCenter::defaultCenter().post(name, std::move(object));
}

}  // namespace

using FramePath = FramePathFixture;

TEST_F(FramePath, FirstFrameFitsThePictureAndCentresTheCanvas) {
  configure(1001, 601, 1920, 1080);
  deliver(frame(1920, 1080, kRed));

  GlobalVar& g = GlobalVar::sharedInstance();
  // The width is the tighter side: 1001 / 1920 is about 0.521, 601 / 1080 about 0.556.
  const float fit = std::min(1001.0f / 1920.0f, 601.0f / 1080.0f);
  EXPECT_FLOAT_EQ(g.fFitValue_Visualizer, fit);
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, fit);
  const CanvasGeometry canvas = shownCanvas();
  // Computed from the float fit, as 1920 times fit lies so close to 1001 that rounding can drop
  // the truncated width to 1000.
  const int tw = static_cast<int>(1920.0 * fit), th = static_cast<int>(1080.0 * fit);
  EXPECT_EQ(canvas.width, 1001 + tw);
  EXPECT_EQ(canvas.height, 601 + th);
  // Half a clip view is left free on each side of the picture, rounded down: 1001 / 2 is 500 and
  // 601 / 2 is 300.
  EXPECT_EQ(canvas.picture.x, 500);
  EXPECT_EQ(canvas.picture.y, 300);
  const CanvasRect rect = view->preview().rectRenderStream_Visualizer;
  EXPECT_EQ(rect.x, 500);
  EXPECT_EQ(rect.y, 300);
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->width(), canvas.width);
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->height(), canvas.height);
  EXPECT_FALSE(view->preview().is1stRenderPreview);
  // The canvas centre lies in the middle of the clip view.
  const ClipOrigin origin = clipViewBoundsOrigin(scroll);
  // The canvas centre lies at half of clip plus picture; taking off half the clip view leaves half
  // the picture. For the height of 563 that is 281.
  EXPECT_EQ(origin.x, tw / 2);
  EXPECT_EQ(origin.y, th / 2);
  EXPECT_EQ(shownColour(), kRed);
}

TEST_F(FramePath, FramesOfAnotherSizeAreNotShown) {
  configure(1001, 601, 1920, 1080);
  // The wrong size is tried with nothing on show and again after a matching frame: it must neither
  // start a picture nor replace one.
  deliver(frame(1280, 720, kRed));
  EXPECT_TRUE(view->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull());
  deliver(frame(1920, 1080, kBlue));
  deliver(frame(1280, 720, kRed));
  EXPECT_EQ(shownColour(), kBlue);
}

TEST_F(FramePath, NothingIsShownOutsideTheCameraMode) {
  configure(1001, 601, 1920, 1080);
  // Set after configure, which puts the mode back to 0. The stream buffer must stay null too, so
  // the frame is not even kept.
  GlobalVar::sharedInstance().nMainMode = 1;
  deliver(frame(1920, 1080, kRed));
  EXPECT_TRUE(view->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull());
  EXPECT_FALSE(view->preview().ciImageV_Stream.get());
}

TEST_F(FramePath, AnEmptySampleIsLogged) {
  configure(1001, 601, 1920, 1080);
  LogCapture log;
  deliver(nullptr);
  EXPECT_TRUE(log.contains("<* empty sample buffer *>"));
}

TEST_F(FramePath, FramesAreSortedByTheQueueTheirOutputDeliversOn) {
  configure(1001, 601, 640, 480);
  // Outputs as a camera or format change makes them, while the stored fields still hold others.
  auto mainOutput = platform::media::VideoDataOutput::create();
  // Tied to the main video queue but not stored in the capture controller, so a check against the
  // stored output would not recognise it.
  mainOutput->setSampleBufferDelegate(&view->capture().m_SampleBufferDelegate, view->capture().m_VideoDataOutputQueue_Visualizer);
  auto pipOutput = platform::media::VideoDataOutput::create();
  pipOutput->setSampleBufferDelegate(&view->capture().m_SampleBufferDelegate, view->capture().m_VideoDataOutputQueue_VisualizerPIP);
  auto unattached = platform::media::VideoDataOutput::create();

  const auto red = frame(640, 480, kRed);
  // These tasks capture the outputs and the sample by reference, which holds because the test
  // waits for later work on the same serial queue before it leaves the scope.
  view->capture().m_VideoDataOutputQueue_VisualizerPIP->async([&] { view->preview().captureOutput(*unattached, red); });
  view->capture().m_VideoDataOutputQueue_VisualizerPIP->async([&] { view->preview().captureOutput(*pipOutput, red); });
  ASSERT_TRUE(runEventLoopUntil([&] { return view->preview().ciImageVPIP_Stream.get() != nullptr; }));
  view->capture().m_VideoDataOutputQueue_Visualizer->async([&] { view->preview().captureOutput(*unattached, red); });
  deliver(frame(640, 480, kBlue));
  EXPECT_EQ(shownColour(), kBlue);  // the frame of the output without a queue was not shown

  // Red now replaces blue although this output is not the stored one: the queue decides where a
  // frame belongs.
  view->capture().m_VideoDataOutputQueue_Visualizer->async([&] { view->preview().captureOutput(*mainOutput, red); });
  EXPECT_TRUE(runEventLoopUntil([&] { return shownColour() == kRed; }));
}

TEST_F(FramePath, FramesWaitingBehindABusyRenderLeaveOnlyTheNewest) {
  configure(1001, 601, 640, 480);
  Gate render;
  // With the render queue held, the three callbacks can hand over their frames but none can be
  // rendered until the gate opens.
  render.hold(*view->capture().m_PreviewRaw2NSImageQueue_Visualizer);
  for (const cv::Scalar& colour : {kRed, kGreen, kBlue}) {
    const auto sample = frame(640, 480, colour);
    // sync returns once the callback has run, so red, green and blue have arrived in this order
    // before the gate opens. It also requires that captureOutput does not wait for the render.
    view->capture().m_VideoDataOutputQueue_Visualizer->sync(
        [&] { view->preview().captureOutput(*view->capture().m_VideoDataOutput_Visualizer, sample); });
  }
  render.open();
  // The first frame rendered waits for the main thread to show it, which does not turn here
  // until the frame is seen: it must already be the newest.
  std::shared_ptr<const platform::media::PixelBuffer> first;
  // The predicate stores the buffer in first, which keeps it alive while its pixel is read below.
  ASSERT_TRUE(waitOffTheEventLoopUntil([&] { return (first = view->preview().ciImageV_Stream.get()) != nullptr; }));
  const std::uint8_t* pixel = first->baseAddress();
  EXPECT_EQ(cv::Scalar(pixel[0], pixel[1], pixel[2]), kBlue);
  // Delivering turns the event loop again, so the waiting render can finish and later frames still
  // get through.
  deliver(frame(640, 480, kGreen));
  EXPECT_EQ(shownColour(), kGreen);
}

TEST_F(FramePath, OneToOneShowsThePictureAtItsTakenSize) {
  configure(1001, 601, 1920, 1080);
  deliver(frame(1920, 1080, kRed));
  post("event_MenuV_1by1");
  // The command only marks the first-render work as pending; status, zoom and canvas are checked
  // after the next frame.
  EXPECT_TRUE(view->preview().is1stRenderPreview);
  deliver(frame(1920, 1080, kRed));
  EXPECT_EQ(GlobalVar::sharedInstance().nPreviewStatus_Visualizer, PreviewStatus_1by1);
  EXPECT_FLOAT_EQ(GlobalVar::sharedInstance().fZoomValue_Visualizer, 1.0f);
  const CanvasGeometry canvas = shownCanvas();
  EXPECT_EQ(canvas.width, 1001 + 1920);
  EXPECT_EQ(canvas.height, 601 + 1080);
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.width(), 1920);
  // Half the picture again: 1920 / 2 and 1080 / 2, now without scaling.
  EXPECT_EQ(clipViewBoundsOrigin(scroll).x, 960);
  EXPECT_EQ(clipViewBoundsOrigin(scroll).y, 540);

  post("event_MenuV_Fit");
  deliver(frame(1920, 1080, kRed));
  EXPECT_EQ(shownCanvas().width, 1001 + static_cast<int>(1920 * GlobalVar::sharedInstance().fFitValue_Visualizer));
}

// The camera's pooled buffer is shown itself, not a copy of it; the camera fills its next frames
// into other buffers of its pool while the shown one is held, so the picture never changes
// under the view.
TEST_F(FramePath, TheCameraBufferIsShownAndNotRefilledWhileShown) {
  using namespace platform::media;
  configure(1920, 1080, 1920, 1080);  // fit is 1: the picture is shown at its taken size
  PixelBufferPool pool(1920, 1080, kPixelFormatBGRA);
  std::shared_ptr<PixelBuffer> taken = pool.take();
  ASSERT_TRUE(taken);
  // Only the address is kept, for comparison. The reference itself moves into the sample below, so
  // after delivery the preview has to keep the buffer alive.
  const PixelBuffer* shownBuffer = taken.get();
  cv::Mat(1080, 1920, CV_8UC4, taken->baseAddress(), taken->bytesPerRow()).setTo(cv::Scalar(0, 0, 255, 255));
  deliver(SampleBuffer::makeVideo(std::move(taken), {}));
  EXPECT_EQ(view->preview().ciImageV_Stream.get().get(), shownBuffer);
  // Equal addresses prove that the image uses the buffer's memory. This needs the fit of 1, since
  // a scaled picture would have bytes of its own.
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.constBits(),
            shownBuffer->baseAddress());

  // Each buffer goes back to the pool at the end of its round, so the pool is free to hand it out
  // again, but never the shown one. Painting them blue would show up in the red picture if memory
  // were shared.
  for (int i = 0; i < 8; ++i) {
    std::shared_ptr<PixelBuffer> next = pool.take();
    ASSERT_TRUE(next);
    EXPECT_NE(next.get(), shownBuffer);
    cv::Mat(1080, 1920, CV_8UC4, next->baseAddress(), next->bytesPerRow()).setTo(cv::Scalar(255, 0, 0, 255));
  }
  EXPECT_EQ(shownColour(), kRed);
}

TEST_F(FramePath, ZoomStepsAreClampedByTheNextFrame) {
  configure(1000, 600, 2000, 1200);  // fit 0.5
  deliver(frame(2000, 1200, kRed));
  GlobalVar& g = GlobalVar::sharedInstance();
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 0.5f);
  post("event_MenuV_ZoomIn");
  // One step is 0.2, so the fit of 0.5 becomes 0.7, and the frame that follows leaves it there.
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 0.7f);
  deliver(frame(2000, 1200, kRed));
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 0.7f);
  // Truncated from the stored float rather than from 0.7: the float nearest to 0.7 lies just below
  // it, which can give 1399 instead of 1400.
  EXPECT_EQ(shownCanvas().width, 1000 + static_cast<int>(2000.0 * g.fZoomValue_Visualizer));

  // Zoom out below the fit: drawn, and stored back, at the fit.
  post("event_MenuV_ZoomOut");
  // Two steps of 0.2 lead from 0.7 to 0.3, below the fit of 0.5.
  post("event_MenuV_ZoomOut");
  deliver(frame(2000, 1200, kRed));
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 0.5f);
}

TEST_F(FramePath, EveryZoomStepCountsWhileFramesRender) {
  configure(1000, 600, 2000, 1500);  // fit 0.4; a picture drawn below its size is scaled
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nPreviewStatus_Visualizer = PreviewStatus_Zoom;
  // Starts in the middle of the range the commands move in, with the fit of 0.4 safely below it.
  g.fZoomValue_Visualizer = 0.7f;
  const auto sample = frame(2000, 1500, kRed);
  deliver(sample);
  ASSERT_FLOAT_EQ(g.fZoomValue_Visualizer, 0.7f);

  // Frames keep the render task busy while the commands come at random moments of its cycle.
  // Within [0.5, 0.9] the clamp never changes the value, so only a lost step can.
  std::mt19937 random(std::random_device{}());
  std::atomic<bool> arriving{false};
  int position = 0, lost = 0;
  float expected = 0.7f;
  for (int command = 0; command < 40; ++command) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random));
    // The predicate does two jobs: on each turn it hands in another frame unless one is still on
    // its way, and it ends the wait when the random time, up to 20 ms, has passed. The exchange
    // keeps at most one input task queued at a time.
    runEventLoopUntil([&] {
      if (!arriving.exchange(true))
        view->capture().m_VideoDataOutputQueue_Visualizer->async([&, sample] {
          view->preview().captureOutput(*view->capture().m_VideoDataOutput_Visualizer, sample);
          arriving = false;
        });
      return std::chrono::steady_clock::now() >= until;
    });
    // Checked before the next command is posted. Taking over the actual value counts a lost step
    // once instead of again in every later round; the tolerance of 0.001 absorbs float rounding
    // but is far below a step of 0.2.
    if (std::abs(g.fZoomValue_Visualizer - expected) > 1e-3f) {
      ++lost;
      expected = g.fZoomValue_Visualizer;
    }
    // The position stays within -1 and 1: at either end the next step leads back, and only at 0 is
    // the direction random. The zoom thus moves between 0.5, 0.7 and 0.9.
    const int direction = position >= 1 ? -1 : position <= -1 ? +1 : (random() % 2 ? +1 : -1);
    post(direction > 0 ? "event_MenuV_ZoomIn" : "event_MenuV_ZoomOut");
    position += direction;
    expected += 0.2f * direction;
  }
  // Queued behind the last frame task, so that task, which refers to locals of this test, has
  // finished before they go. It also lets the final command be checked.
  deliver(sample);
  if (std::abs(g.fZoomValue_Visualizer - expected) > 1e-3f) ++lost;
  EXPECT_EQ(lost, 0) << "of 40 zoom commands";
}

TEST_F(FramePath, EveryZoomStepGetsTheFirstRenderWorkAtItsOwnZoom) {
  // The width allows 0.5, the height only 150 / 375, which is 0.4.
  configure(250, 150, 500, 375);  // fit 0.4
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nPreviewStatus_Visualizer = PreviewStatus_Zoom;
  g.fZoomValue_Visualizer = 0.7f;
  const auto sample = frame(500, 375, kRed);
  deliver(sample);

  // A step that lands while a frame of the previous zoom renders must still have the canvas
  // layers rebuilt for the canvas of its own zoom.
  std::mt19937 random(std::random_device{}());
  std::atomic<bool> arriving{false};
  int position = 0, missed = 0;
  for (int command = 0; command < 40; ++command) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random));
    // As in the test above, frames keep arriving while the random time passes, so the command can
    // land in the middle of a render.
    runEventLoopUntil([&] {
      if (!arriving.exchange(true))
        view->capture().m_VideoDataOutputQueue_Visualizer->async([&, sample] {
          view->preview().captureOutput(*view->capture().m_VideoDataOutput_Visualizer, sample);
          arriving = false;
        });
      return std::chrono::steady_clock::now() >= until;
    });
    const int direction = position >= 1 ? -1 : position <= -1 ? +1 : (random() % 2 ? +1 : -1);
    post(direction > 0 ? "event_MenuV_ZoomIn" : "event_MenuV_ZoomOut");
    position += direction;
    // This frame is the first one sure to be handled after the command, and its render has run
    // when deliver returns, so layer and canvas can be compared without a race.
    deliver(sample);
    const cv::Mat layer = matAllPaintObjsLayer.get();
    // At zoom 0.7 the canvas is about 600 wide and at 0.9 about 700, so a layer left from the
    // previous zoom differs clearly in size.
    if (layer.cols != shownCanvas().width || layer.rows != shownCanvas().height) ++missed;
  }
  EXPECT_EQ(missed, 0) << "of 40 zoom commands left the layers at another canvas";
}

TEST_F(FramePath, ZoomIsHeldAtSixAndAtOneForASmallPicture) {
  configure(1000, 600, 640, 480);  // fit 1.25
  deliver(frame(640, 480, kRed));
  GlobalVar& g = GlobalVar::sharedInstance();
  // Written directly, so a single step in lands well above 6 and the frame has to bring it back.
  g.fZoomValue_Visualizer = 6.9f;
  post("event_MenuV_ZoomIn");
  deliver(frame(640, 480, kRed));
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 6.0f);
  // The picture's share is 640 x 6 = 3840 across and 480 x 6 = 2880 down.
  EXPECT_EQ(shownCanvas().width, 1000 + 3840);
  EXPECT_EQ(shownCanvas().height, 600 + 2880);
  // Zoomed in, the picture arrives at its taken size; the view scales the visible part.
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.width(), 640);

  // A step down would give 0.8. The lower limit here is 1 and not the fit of 1.25, whereas a
  // picture larger than the clip view is held at its fit.
  g.fZoomValue_Visualizer = 1.0f;
  post("event_MenuV_ZoomOut");
  deliver(frame(640, 480, kRed));
  EXPECT_FLOAT_EQ(g.fZoomValue_Visualizer, 1.0f);
}

TEST_F(FramePath, DeepZoomOfALargePictureIsHeldWithinTheCanvasBudget) {
  configure(1000, 600, 2000, 1500);  // at zoom 6 the canvas would be 13000 x 9600
  GlobalVar::sharedInstance().nFuncExpandSelected = 3;  // no annotation layers at that size
  deliver(frame(2000, 1500, kRed));
  GlobalVar::sharedInstance().fZoomValue_Visualizer = 5.8f;
  post("event_MenuV_ZoomIn");
  deliver(frame(2000, 1500, kRed));
  const float zoom = GlobalVar::sharedInstance().fZoomValue_Visualizer;
  // The canvas limits, not the general limit of 6, decide the zoom here, so the test asks only for
  // less than 6 and for both limits to hold: the length of each side and the number of pixels.
  EXPECT_LT(zoom, 6.0f);
  const CanvasGeometry canvas = shownCanvas();
  EXPECT_LE(canvas.width, kMaxCanvasSide);
  EXPECT_LE(canvas.height, kMaxCanvasSide);
  EXPECT_LE(static_cast<double>(canvas.width) * canvas.height, kMaxCanvasPixels);
}

TEST_F(FramePath, SoftwareRotationTurnsThePictureAndRefits) {
  configure(1000, 960, 1920, 1080);
  view->capture().isSupportSWRotate_Visualizer = true;
  deliver(frame(1920, 1080, kRed));
  // No command is posted: the next frame has to notice the changed index by itself and fit the
  // turned picture anew.
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1;
  deliver(frame(1920, 1080, kRed));
  EXPECT_FLOAT_EQ(GlobalVar::sharedInstance().fFitValue_Visualizer, 0.5f);  // 1080 x 1920 in 1000 x 960
  const CanvasGeometry canvas = shownCanvas();
  // Turned, the picture is 1080 x 1920 and the height limits it: 960 / 1920 is 0.5, which gives
  // 540 x 960. Unturned, the width would limit it to about 0.52.
  EXPECT_EQ(canvas.width, 1000 + 540);
  EXPECT_EQ(canvas.height, 960 + 960);
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.width(), 540);
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.height(), 960);
}

TEST_F(FramePath, WithoutSoftwareRotationTheCameraTurnsItsOwnPicture) {
  configure(1000, 960, 1920, 1080);
  deliver(frame(1920, 1080, kRed));
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1;
  deliver(frame(1920, 1080, kRed));
  EXPECT_FALSE(view->preview().is1stRenderPreview);
  // The same index change as in the test above, but the width stays at the unturned fit, about
  // 1000, instead of falling to 540.
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.width(),
            static_cast<int>(1920 * std::min(1000.0f / 1920, 960.0f / 1080)));
}

TEST_F(FramePath, AFrozenPictureStaysAndStillFollowsARotation) {
  configure(1000, 960, 1920, 1080);
  auto camera = std::make_shared<MyVideo>();
  // The freeze command acts by camera class; for this one "1" turns the freeze on, as the table in
  // ViewCommandFreeze shows.
  camera->strEU_Class = "R7M";
  GlobalVar::sharedInstance().mySelectedVideo_Visualizer = camera;
  view->capture().isSupportSWRotate_Visualizer = true;
  deliver(frame(1920, 1080, kRed));
  post("event_MenuV_Freeze", std::string("1"));
  EXPECT_TRUE(GlobalVar::sharedInstance().isEnable_FreezeLiveVideo_Visualizer);
  // The new frame is blue, so a picture that is still red proves that the frozen one was kept.
  deliver(frame(1920, 1080, kBlue));
  EXPECT_EQ(shownColour(), kRed);
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 3;
  deliver(frame(1920, 1080, kBlue));
  EXPECT_EQ(shownColour(), kRed);
  // The blue frame sets off the render, yet the frozen red picture is what gets turned: its height
  // is 1920 x 0.5 = 960, against about 562 before the rotation.
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.height(), 960);

  post("event_MenuV_Freeze", std::string("0"));
  deliver(frame(1920, 1080, kBlue));
  EXPECT_EQ(shownColour(), kBlue);
}

TEST(ViewCommandFreeze, FollowsTheCameraClass) {
  // Before and after are the freeze flag around one command. On "1" it ends up off for R7N and on
  // for R7M and R3M, while INVALID is tried from both states because it must leave the flag as it
  // is.
  const struct {
    const char* euClass;
    const char* command;
    bool before, after;
  } cases[] = {
      {"R7N", "1", true, false}, {"R7M", "1", false, true}, {"R3M", "1", false, true},
      {"INVALID", "1", true, true}, {"INVALID", "1", false, false}, {"R7M", "0", true, false},
  };
  MainViewController& view = sharedMainView();
  // This test runs without the fixture, so it registers the observers itself and has to drop them
  // and the selected camera again at its end.
  view.preview().m_ViewCommandObservers.clear();
  view.preview().registerViewCommandObservers();
  GlobalVar& g = GlobalVar::sharedInstance();
  for (const auto& c : cases) {
    auto camera = std::make_shared<MyVideo>();
    camera->strEU_Class = c.euClass;
    g.mySelectedVideo_Visualizer = camera;
    g.isEnable_FreezeLiveVideo_Visualizer = c.before;
    post("event_MenuV_Freeze", std::string(c.command));
    EXPECT_EQ(g.isEnable_FreezeLiveVideo_Visualizer, c.after) << c.euClass << " " << c.command;
  }
  g.mySelectedVideo_Visualizer = nullptr;
  view.preview().m_ViewCommandObservers.clear();
}

TEST_F(FramePath, ShowsTheSimulatedDocumentCameraFittedAndCentred) {
  using namespace platform::media;
  selectDeviceBackend(DeviceBackend::Simulated);
  simulated::resetSimulatedDevices();
  const CaptureDevicePtr camera = simulated::simulatedDevice(simulated::SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(camera);
  CaptureDeviceFormatPtr format;
  for (const auto& candidate : camera->formats())
    if (candidate->width() == 1280 && candidate->height() == 720) format = candidate;
  ASSERT_TRUE(format);
  // The format is changed only between lock and unlock. The same 1280 x 720 then goes to
  // configure, because frames of any other size would not be shown.
  ASSERT_TRUE(camera->lockForConfiguration());
  camera->setActiveFormat(format);
  camera->unlockForConfiguration();
  configure(1001, 601, 1280, 720);

  // The session is built in order, first the session itself, then its input, then its output, and
  // started last; from here frames arrive from the simulated camera and not through deliver.
  view->capture().setCaptureSession_Visualizer();
  view->capture().setCaptureSession_DeviceInput_Visualizer(true, camera, false, nullptr);
  view->capture().setCaptureSession_DataOutput_Visualizer_hasVideo(true, false);
  view->capture().m_CaptureSession_Visualizer->startRunning();
  const bool shown = runEventLoopUntil(
      [&] { return !view->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull() && !view->preview().is1stRenderPreview; });
  // Stopped before the result is asserted, since a failed ASSERT leaves the test at once and would
  // leave the session running.
  view->capture().m_CaptureSession_Visualizer->stopRunning();
  ASSERT_TRUE(shown);
  const float fit = std::min(1001.0f / 1280, 601.0f / 720);
  // The width limits the fit: 1001 / 1280 is about 0.78, 601 / 720 about 0.83.
  EXPECT_EQ(shownCanvas().width, 1001 + static_cast<int>(1280.0 * fit));
  EXPECT_EQ(view->layout().ImageView_RenderPreview_Visualizer->picture().image.width(), static_cast<int>(1280.0 * fit));
}

TEST_F(FramePath, CanvasLayersAreRebuiltAtTheFirstRenderAfterAChange) {
  configure(1000, 700, 1920, 1080);
  // Posted before the first frame, so the first canvas is already the unscaled one: 1000 + 1920 by
  // 700 + 1080.
  post("event_MenuV_1by1");
  deliver(frame(1920, 1080, kRed));
  const CanvasGeometry canvas = shownCanvas();
  ASSERT_EQ(canvas.width, 2920);
  ASSERT_EQ(canvas.height, 1780);
  for (const cv::Mat& layer : {matAllPaintObjsLayer.get(), matPaintingObj.get(), matDisappearInk.get()}) {
    EXPECT_EQ(layer.cols, 2920);
    EXPECT_EQ(layer.rows, 1780);
    // countNonZero takes one channel only, so reshape(1) lays the channels side by side. A count
    // of 0 means that alpha is clear as well.
    EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
  }
  EXPECT_EQ(view->drawing().nsImage_PaintingObjLayer_Visualizer.get().size(), QSize(2920, 1780));
  // Nothing drawn yet: each layer is shown from its own bytes, and its view stays hidden.
  EXPECT_EQ(view->drawing().nsImage_PaintingObjLayer_Visualizer.get().constBits(), matPaintingObj.get().data);
  for (platform::ImageView* layerView : {view->layout().ImageView_AllObjsLayer_Visualizer,
                                         view->layout().ImageView_PaintingObjLayer_Visualizer,
                                         view->layout().ImageView_DisappearInkLayer_Visualizer}) {
    EXPECT_TRUE(layerView->hiddenWhileClear());
    // Asks whether the view would show if that ancestor did, so the answer does not depend on
    // whether the window itself is visible.
    EXPECT_FALSE(layerView->isVisibleTo(view->layout().ScrollView_AllObjsLayer_Visualizer->parentWidget()));
  }
  // Every canvas view lies over the picture: same document size, same scroll position.
  for (QScrollArea* layerScroll : {view->layout().ScrollView_AllObjsLayer_Visualizer, view->layout().ScrollView_PaintingObjLayer_Visualizer,
                                   view->layout().ScrollView_DisappearInkLayer_Visualizer}) {
    EXPECT_EQ(layerScroll->widget()->size(), QSize(2920, 1780));
    EXPECT_EQ(clipViewBoundsOrigin(layerScroll).x, 960);
    EXPECT_EQ(clipViewBoundsOrigin(layerScroll).y, 540);
  }

  // Drawn on, then a frame without a change: the layer is kept.
  matPaintingObj.get().setTo(cv::Scalar(255, 0, 0, 255));
  deliver(frame(1920, 1080, kRed));
  EXPECT_GT(cv::countNonZero(matPaintingObj.get().reshape(1)), 0);

  // A view change re-makes it empty at the new canvas size.
  post("event_MenuV_Fit");
  deliver(frame(1920, 1080, kRed));
  // At the fit of about 0.52 the canvas is some 2000 wide instead of 2920, so an old layer could
  // not match it.
  EXPECT_EQ(matPaintingObj.get().cols, shownCanvas().width);
  EXPECT_EQ(cv::countNonZero(matPaintingObj.get().reshape(1)), 0);

  // With the Record function shown the layers are left alone.
  GlobalVar::sharedInstance().nFuncExpandSelected = 3;
  post("event_MenuV_1by1");
  deliver(frame(1920, 1080, kRed));
  // The canvas is back at 2920 wide while the layer keeps its size from the fitted view, so the
  // two must differ.
  EXPECT_NE(matPaintingObj.get().cols, shownCanvas().width);
}

TEST_F(FramePath, ClearingThePaintingLayerFollowsTheCanvas) {
  configure(1000, 700, 1920, 1080);
  // No frame has arrived and SetUp has reset the canvas, so there is no size to make a layer of:
  // the layer stays empty and its image null.
  view->drawing().draw_Clear_myPaintingObj();
  EXPECT_TRUE(matPaintingObj.get().empty());
  EXPECT_TRUE(view->drawing().nsImage_PaintingObjLayer_Visualizer.get().isNull());

  // With this function selected the frame does not make the layers, so the size checked below can
  // only come from the clearing call.
  GlobalVar::sharedInstance().nFuncExpandSelected = 3;
  deliver(frame(1920, 1080, kRed));
  view->drawing().draw_Clear_myPaintingObj();
  EXPECT_EQ(matPaintingObj.get().cols, shownCanvas().width);
  EXPECT_EQ(matPaintingObj.get().rows, shownCanvas().height);
  EXPECT_EQ(view->layout().ImageView_PaintingObjLayer_Visualizer->image().size(),
            QSizeF(shownCanvas().width, shownCanvas().height));
}
