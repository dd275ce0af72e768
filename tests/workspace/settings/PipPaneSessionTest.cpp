/*
 * Starts the program, opens the settings window through the main window's button, and changes the
 * picture-in-picture camera in its pane while both capture sessions run. The capture work happens
 * on serial queues and may need the main thread, so the tests wait by running the event loop until
 * a condition holds. Before the change the main session's objects are noted, and afterwards they
 * are compared to show that only the PIP side was rebuilt. TearDown winds the queues and sessions
 * down in a fixed order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <atomic>

#include "annotation/drawing/DrawingController.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideo.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureSession.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/SettingsViewController.h"

namespace {

using G = GlobalVar;

// Plays the whole mouse sequence through the button's handlers, then processes events so that the
// resulting work is done before the caller looks.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  QApplication::processEvents();
}

// The top-level list also holds hidden windows and other kinds of widget, hence the cast and the
// visibility check.
std::vector<SettingsViewController*> settingsWindowsShown() {
  std::vector<SettingsViewController*> windows;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<SettingsViewController*>(top); window && window->isVisible()) windows.push_back(window);
  return windows;
}

class SettingsFromTheMainWindow : public ::testing::Test {
 protected:
  // The session pointer is tested before isRunning because it may still be null while the devices
  // are being found.
  void SetUp() override {
    main = startProgram();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] {
      return G::sharedInstance().isFindDevicesFinish.load() && main->capture().m_CaptureSession_Visualizer &&
             main->capture().m_CaptureSession_Visualizer->isRunning();
    })) << "the main camera did not start";
  }
  void TearDown() override {
    // Copes with a window recorded twice: deleting it clears the other QPointer, and deleting null
    // does nothing.
    for (SettingsViewController* window : settingsWindows) delete window;
    // TearDown runs even when a fatal assertion stopped SetUp, so there may be no main window.
    if (!main) return;
    // Both pictures stop and their queued frames are done before the process ends, so that no
    // frame is still being drawn while the libraries tear down.
    main->capture().isVisualizerPIP_ON = false;
    // The queues' tasks may wait for the main thread: wait for them by serving it, never by
    // blocking it.
    auto drain = [](const std::shared_ptr<platform::SerialQueue>& queue) {
      if (!queue) return;
      // Shared with the queued task, which may still run and set the flag after a wait that gave
      // up.
      auto done = std::make_shared<std::atomic<bool>>(false);
      queue->async([done] { *done = true; });
      runEventLoopUntil([done] { return done->load(); });
    };
    // The session queues come first, so that a start still waiting there cannot run after the
    // sessions are stopped. The frame queues are drained last, once the sessions deliver no more.
    drain(main->capture().m_CaptureSessionQueue_Visualizer);
    drain(main->capture().m_CaptureSessionQueue_VisualizerPIP);
    for (const auto& session : {main->capture().m_CaptureSession_Visualizer, main->capture().m_CaptureSession_VisualizerPIP})
      if (session) session->stopRunning();
    for (const auto& queue : {main->capture().m_VideoDataOutputQueue_Visualizer, main->capture().m_PreviewRaw2NSImageQueue_Visualizer,
                              main->capture().m_VideoDataOutputQueue_VisualizerPIP, main->capture().m_PreviewRaw2NSImageQueue_VisualizerPIP})
      drain(queue);
    QApplication::processEvents();
  }

  // Returns null unless exactly one settings window is visible, so a second window makes the
  // caller's check fail. The windows found are kept for TearDown either way.
  SettingsViewController* openWithTheSettingsButton() {
    click(main->layout().Button_Settings);
    const auto shown = settingsWindowsShown();
    for (SettingsViewController* window : shown) settingsWindows.push_back(window);
    return shown.size() == 1 ? shown.front() : nullptr;
  }

  MainViewController* main = nullptr;
  std::vector<QPointer<SettingsViewController>> settingsWindows;
};

}  // namespace

TEST_F(SettingsFromTheMainWindow, TheSettingsButtonOpensOneWindowHoweverOftenItIsClicked) {
  SettingsViewController* window = openWithTheSettingsButton();
  ASSERT_NE(window, nullptr);
  click(main->layout().Button_Settings);
  EXPECT_EQ(settingsWindowsShown(), std::vector<SettingsViewController*>{window});
  EXPECT_EQ(window->TabView_Settings->currentIndex(), 0);
}

TEST_F(SettingsFromTheMainWindow, AChangeOfPipCameraInThePaneRestartsOnlyThePipSession) {
  G& g = G::sharedInstance();
  std::shared_ptr<FindMyDevice> devices = g.myDevices;
  ASSERT_TRUE(devices);
  auto pipList = devices->arrayVisualizerPIP.get();
  ASSERT_FALSE(pipList.empty());
  // A second PIP candidate: the same webcam listed under another number.
  auto second = std::make_shared<MyVideo>(*pipList.front());
  second->strLocalizedName_Video = "2 : Second Webcam";
  pipList.push_back(second);
  // pipList is a copy, so the extended list has to be stored back before the pane is opened and
  // fills its menu from it.
  devices->arrayVisualizerPIP = pipList;
  // Starts on the first camera so that choosing index 1 later is a real change.
  g.indexOfSelectedVideo_VisualizerPIP = 0;

  // The PIP picture is on.
  main->capture().isVisualizerPIP_ON = true;
  // Started on the PIP session queue rather than here; the wait below serves the main thread
  // meanwhile.
  main->capture().m_CaptureSessionQueue_VisualizerPIP->async([this] { main->capture().func_StartRunningWithSelectedFormat_VisualizerPIP(); });
  ASSERT_TRUE(runEventLoopUntil([&] { return main->capture().m_CaptureSession_VisualizerPIP && main->capture().m_CaptureSession_VisualizerPIP->isRunning(); }));

  // Noted while both sessions run, for comparison after the switch.
  const auto mainSession = main->capture().m_CaptureSession_Visualizer;
  const auto mainInput = main->capture().m_VideoDeviceInput_Visualizer;
  const auto mainCamera = g.mySelectedVideo_Visualizer.get();
  const auto mainFormat = g.mySelectedVideoFormat_Visualizer.get();
  const auto pipInput = main->capture().m_VideoDeviceInput_VisualizerPIP;
  const int writeState = main->capture().writeState;

  SettingsViewController* window = openWithTheSettingsButton();
  ASSERT_NE(window, nullptr);
  PIPSettingViewController* pane = window->tabPIPItem;
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->PopUpButton_PIP->count(), 2);
  window->TabView_Settings->setCurrentIndex(1);

  pane->PopUpButton_PIP->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which QComboBox reserves for a user's choice, so the
  // signal is sent by hand.
  emit pane->PopUpButton_PIP->activated(1);

  // Handled before the action returned: the PIP side is rebuilt around the new camera.
  EXPECT_EQ(g.indexOfSelectedVideo_VisualizerPIP, 1);
  EXPECT_EQ(g.mySelectedVideo_VisualizerPIP.get(), second);
  // A different input object shows that the PIP side was really rebuilt and not just relabelled.
  EXPECT_NE(main->capture().m_VideoDeviceInput_VisualizerPIP, pipInput);
  const auto formats = g.arrayMySelectedVideoFormats_VisualizerPIP.get();
  EXPECT_EQ(pane->PopUpButton_Resolution->count(), static_cast<int>(formats.size()));
  EXPECT_EQ(pane->PopUpButton_Resolution->currentIndex(), 0);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 0);
  // Running again is waited for, unlike the state above, which must already be in place.
  EXPECT_TRUE(runEventLoopUntil([&] { return main->capture().m_CaptureSession_VisualizerPIP->isRunning(); }))
      << "the PIP session runs again";

  // The main side is untouched.
  EXPECT_EQ(main->capture().m_CaptureSession_Visualizer, mainSession);
  // The same session object could have been stopped, so its running state is checked as well.
  EXPECT_TRUE(mainSession->isRunning());
  EXPECT_EQ(main->capture().m_VideoDeviceInput_Visualizer, mainInput);
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), mainCamera);
  EXPECT_EQ(g.mySelectedVideoFormat_Visualizer.get(), mainFormat);
  EXPECT_EQ(main->capture().writeState, writeState);
}
