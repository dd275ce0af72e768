// No camera, no picture: while no camera runs the view shows nothing as live, the connection
// indicator says so, and Snapshot and Record tell the user why they take nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/ImageView.h"
#include "support/EventLoop.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"

using platform::media::simulated::SimulatedDevice;
using Presence = CaptureController::CameraPresence;

namespace {

// Every pixel the clip view shows of the preview is black: the clip view is grabbed with the
// picture's canvas in it, without the buttons lying over it.
bool previewIsBlack(MainViewController* main) {
  const QImage shown = main->layout().ScrollView_RenderPreview_Visualizer->viewport()->grab().toImage().convertToFormat(
      QImage::Format_RGB32);
  for (int y = 0; y < shown.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < shown.width(); ++x)
      if ((row[x] & 0xFFFFFF) != 0) return false;
  }
  return !shown.isNull();
}

bool showsNoCamera(MainViewController* main) {
  const LayoutController& l = main->layout();
  return l.Button_DeviceConnect->isHidden() && !l.Button_DeviceDisconnect->isHidden() &&
         l.ImageView_DeviceConnect->image().isNull();
}

std::string noCameraText(const char* detailsKey) {
  return platform::localizedString("NoCamera_Message") + "\n" + platform::localizedString(detailsKey);
}

// The capture buttons pressed as the user presses them; the bar shows them in turn.
void pressSnapshot(MainViewController* main) {
  main->layout().Button_Snapshot->show();
  clickButton(main->layout().Button_Snapshot);
}

void pressRecord(MainViewController* main) {
  main->layout().Button_Record->show();
  clickButton(main->layout().Button_Record);
}

}  // namespace

TEST(NoCamera, AfterCloseTheViewIsBlackAllOverAndSnapshotAndRecordSayTheSearchHasEnded) {
  platform::media::simulated::unplugAllSimulatedDevices();
  AlertsTold told;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
  visibleSearchWindow()->Button_Close->click();
  ASSERT_TRUE(runEventLoopUntil([&] { return main->capture().cameraPresence == Presence::SearchEnded; }));
  ASSERT_TRUE(runEventLoopUntil([&] { return showsNoCamera(main); }));

  // A window larger than the one the view was first laid out in: the view is black to its edges.
  QWidget* frame = main->window();
  frame->showNormal();
  frame->resize(1920, 1080);
  ASSERT_TRUE(runEventLoopUntil([&] { return main->layout().nCurrent_ClipViewW_Visualizer == 1920; }));
  EXPECT_TRUE(previewIsBlack(main));

  pressSnapshot(main);
  ASSERT_TRUE(runEventLoopUntil([&] { return told.texts.size() == 1; }));
  EXPECT_EQ(told.texts[0], noCameraText("NoCamera_SearchEnded"));
  EXPECT_FALSE(main->snapshot().isRunning());

  pressRecord(main);
  ASSERT_TRUE(runEventLoopUntil([&] { return told.texts.size() == 2; }));
  EXPECT_EQ(told.texts[1], noCameraText("NoCamera_SearchEnded"));
  EXPECT_EQ(main->recorder().currentRecording(), nullptr);
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Idle);
  EXPECT_TRUE(main->layout().Button_StopRecord->isHidden());
}

TEST(NoCamera, ALostCameraLeavesNoPictureUntilItIsBack) {
  AlertsTold told;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  const PreviewCanvasView* view = main->layout().ImageView_RenderPreview_Visualizer;
  ASSERT_TRUE(runEventLoopUntil([&] { return !view->picture().image.isNull(); }));
  main->capture().switchVisualizerPIP(true);
  const platform::ImageView* pip = main->layout().ImageView_VisualizerPIP;
  ASSERT_TRUE(runEventLoopUntil([&] { return !pip->image().isNull(); }));
  ASSERT_FALSE(previewIsBlack(main));

  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  ASSERT_TRUE(runEventLoopUntil([&] { return previewIsBlack(main) && pip->image().isNull() && showsNoCamera(main); }));
  // The search looks for the camera meanwhile: its pictures never come back as if live.
  ASSERT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
  EXPECT_TRUE(previewIsBlack(main));
  pressSnapshot(main);
  ASSERT_TRUE(runEventLoopUntil([&] { return told.texts.size() == 1; }));
  EXPECT_EQ(told.texts[0], noCameraText("NoCamera_Searching"));

  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  ASSERT_TRUE(runEventLoopUntil([&] { return !previewIsBlack(main) && !showsNoCamera(main); }));
  EXPECT_EQ(main->capture().cameraPresence, Presence::Running);
}
