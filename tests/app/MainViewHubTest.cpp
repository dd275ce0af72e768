/*
 * Builds a main view by hand, with no program start, and checks it from both ends of its life. One
 * test takes hold of the capture queues and the process-wide pointers, deletes the view and looks
 * at what is left of them; the other runs a layout and compares the clip size each reader is
 * given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/ui/TrackingArea.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"

// The view is destroyed here, which marks the application as quitting: these tests run in a
// process of their own, as every test of the suite does.

TEST(MainViewHub, GoingAwayStopsEveryCaptureQueueAndLetsGoOfTheProcessWideHooks) {
  auto* view = new MainViewController;
  view->resize(800, 600);
  CaptureController& capture = view->capture();
  capture.initializeDispatchQueue();
  // Shared pointers are copied out because the queues are asked again after the view, and its
  // capture controller, are gone.
  const std::vector<std::shared_ptr<platform::SerialQueue>> queues = {
      capture.m_CaptureSessionQueue_Visualizer,    capture.m_VideoDataOutputQueue_Visualizer,
      capture.m_AudioDataOutputQueue_Visualizer,   capture.m_PreviewRaw2NSImageQueue_Visualizer,
      capture.m_CaptureSessionQueue_VisualizerPIP, capture.m_VideoDataOutputQueue_VisualizerPIP,
      capture.m_PreviewRaw2NSImageQueue_VisualizerPIP, capture.m_WritingQueue};
  // A queue that runs a task answers true here; without this, the false expected after the delete
  // would prove nothing.
  for (const auto& queue : queues) ASSERT_TRUE(queue->sync([] {})) << queue->name();

  GlobalVar& g = GlobalVar::sharedInstance();
  // Called directly, since no window reports a resize here; the tracking area has to exist before
  // its removal can be checked.
  view->layout().mainViewWindowDidEndLiveResize();
  ASSERT_NE(g.trackingArea_For_View_USide.get(), nullptr);
  g.myViewController_Main = view;

  delete view;

  for (const auto& queue : queues) EXPECT_FALSE(queue->sync([] {})) << queue->name() << " still runs tasks";
  EXPECT_EQ(g.trackingArea_For_View_USide.get(), nullptr);
  EXPECT_EQ(g.myViewController_Main.load(), nullptr);
}

TEST(MainViewHub, TheLayoutsClipSizeIsWhatPreviewAndDrawingAreToldOf) {
  auto* view = new MainViewController;
  view->resize(1000, 700);
  view->layout().mainViewWindowDidEndLiveResize();
  EXPECT_EQ(view->clipViewWidth(), view->layout().nCurrent_ClipViewW_Visualizer.load());
  EXPECT_EQ(view->clipViewHeight(), view->layout().nCurrent_ClipViewH_Visualizer.load());
  // Rules out the equalities above holding only because both sides are still zero.
  EXPECT_GT(view->clipViewWidth(), 0);
  EXPECT_EQ(view->annotationViewGeometry().clipViewW, view->clipViewWidth());
  EXPECT_EQ(view->annotationViewGeometry().clipViewH, view->clipViewHeight());
  delete view;
}
