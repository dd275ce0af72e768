#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <atomic>

#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "camera/FindMyDevice.h"
#include "camera/MyVideo.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureSession.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/SettingsViewController.h"

namespace {

using G = GlobalVar;

void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  QApplication::processEvents();
}

std::vector<SettingsViewController*> settingsWindowsShown() {
  std::vector<SettingsViewController*> windows;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<SettingsViewController*>(top); window && window->isVisible()) windows.push_back(window);
  return windows;
}

class SettingsFromTheMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    main = startProgram();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] {
      return G::sharedInstance().isFindDevicesFinish.load() && main->m_CaptureSession_Visualizer &&
             main->m_CaptureSession_Visualizer->isRunning();
    })) << "the main camera did not start";
  }
  void TearDown() override {
    for (SettingsViewController* window : settingsWindows) delete window;
    if (!main) return;
    // Both pictures stop and their queued frames are done before the process ends, so that no
    // frame is still being drawn while the libraries tear down.
    main->isVisualizerPIP_ON = false;
    // The queues' tasks may wait for the main thread: wait for them by serving it, never by
    // blocking it.
    auto drain = [](const std::shared_ptr<platform::SerialQueue>& queue) {
      if (!queue) return;
      auto done = std::make_shared<std::atomic<bool>>(false);
      queue->async([done] { *done = true; });
      runEventLoopUntil([done] { return done->load(); });
    };
    drain(main->m_CaptureSessionQueue_Visualizer);
    drain(main->m_CaptureSessionQueue_VisualizerPIP);
    for (const auto& session : {main->m_CaptureSession_Visualizer, main->m_CaptureSession_VisualizerPIP})
      if (session) session->stopRunning();
    for (const auto& queue : {main->m_VideoDataOutputQueue_Visualizer, main->m_PreviewRaw2NSImageQueue_Visualizer,
                              main->m_VideoDataOutputQueue_VisualizerPIP, main->m_PreviewRaw2NSImageQueue_VisualizerPIP})
      drain(queue);
    QApplication::processEvents();
  }

  SettingsViewController* openWithTheSettingsButton() {
    click(main->Button_Settings);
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
  click(main->Button_Settings);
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
  devices->arrayVisualizerPIP = pipList;
  g.indexOfSelectedVideo_VisualizerPIP = 0;

  // The PIP picture is on.
  main->isVisualizerPIP_ON = true;
  main->m_CaptureSessionQueue_VisualizerPIP->async([this] { main->func_StartRunningWithSelectedFormat_VisualizerPIP(); });
  ASSERT_TRUE(runEventLoopUntil([&] { return main->m_CaptureSession_VisualizerPIP && main->m_CaptureSession_VisualizerPIP->isRunning(); }));

  const auto mainSession = main->m_CaptureSession_Visualizer;
  const auto mainInput = main->m_VideoDeviceInput_Visualizer;
  const auto mainCamera = g.mySelectedVideo_Visualizer.get();
  const auto mainFormat = g.mySelectedVideoFormat_Visualizer.get();
  const auto pipInput = main->m_VideoDeviceInput_VisualizerPIP;
  const int writeState = main->writeState;

  SettingsViewController* window = openWithTheSettingsButton();
  ASSERT_NE(window, nullptr);
  PIPSettingViewController* pane = window->tabPIPItem;
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->PopUpButton_PIP->count(), 2);
  window->TabView_Settings->setCurrentIndex(1);

  pane->PopUpButton_PIP->setCurrentIndex(1);
  emit pane->PopUpButton_PIP->activated(1);

  // Handled before the action returned: the PIP side is rebuilt around the new camera.
  EXPECT_EQ(g.indexOfSelectedVideo_VisualizerPIP, 1);
  EXPECT_EQ(g.mySelectedVideo_VisualizerPIP.get(), second);
  EXPECT_NE(main->m_VideoDeviceInput_VisualizerPIP, pipInput);
  const auto formats = g.arrayMySelectedVideoFormats_VisualizerPIP.get();
  EXPECT_EQ(pane->PopUpButton_Resolution->count(), static_cast<int>(formats.size()));
  EXPECT_EQ(pane->PopUpButton_Resolution->currentIndex(), 0);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 0);
  EXPECT_TRUE(runEventLoopUntil([&] { return main->m_CaptureSession_VisualizerPIP->isRunning(); }))
      << "the PIP session runs again";

  // The main side is untouched.
  EXPECT_EQ(main->m_CaptureSession_Visualizer, mainSession);
  EXPECT_TRUE(mainSession->isRunning());
  EXPECT_EQ(main->m_VideoDeviceInput_Visualizer, mainInput);
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), mainCamera);
  EXPECT_EQ(g.mySelectedVideoFormat_Visualizer.get(), mainFormat);
  EXPECT_EQ(main->writeState, writeState);
}
