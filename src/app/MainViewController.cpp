#include "app/MainViewController.h"

#include "app/GlobalVar.h"
#include "app/SettingsStore.h"
#include "app/ViewController.h"
#include "platform/foundation/StringFormat.h"

MainViewController::MainViewController(QWidget* parent) : QWidget(parent) {}

void MainViewController::getSettingsPlist_ToGlobalVar() { loadSettingsMirror(); }

void MainViewController::viewDidLoad() {
  GlobalVar& g = GlobalVar::sharedInstance();

  if (g.isSegueFrom_Startup) {
    if (ViewController* startup = g.myViewController_Startup; startup && startup->window())
      startup->window()->close();
    g.isSegueFrom_Startup = false;
  }

  getSettingsPlist_ToGlobalVar();

  g.isAVCaptureSessionErrorKey = false;
  g.nMainMode = 0;
  g.nFuncExpandSelected = 1;
  g.isVideoRecording = false;
  g.nConnectionType = platform::intValue(settingFromTree(SettingKey::StartConnectionType));
  g.indexOfSelectedRotate_Visualizer_backup = -1;
  g.isEnable_FreezeLiveVideo_Visualizer = false;
  g.nPreviewStatus_Visualizer = 0;
  g.nPreviewStatus_Visualizer_backup = -1;
  g.isMENUVisualizer_DeviceChanged = false;
  g.nLSideSelected = 0;
  g.isLSideSelected_Mask = false;
  g.nLSideSelected_Mask = 0x11;
  g.isLSideSelected_Highlight = false;
  g.nLSideSelected_Highlight = 0x22;
  g.isLSideSelected_GridLines = false;
  g.nLSideSelected_GridLines = 0x30;
  g.isLSideSelected_Select = false;
  g.isLSideSelected_Move = false;
  g.isLSideSelected_Shape = false;
  g.nLSideSelected_Shape = 0x61;
  g.isLSideSelected_Pen = false;
  g.nLSideSelected_Pen = 0x71;
  g.nLSideSelected_Pen_DisappearInk = 0;
  g.isLSideSelected_Eraser = false;
  g.nLSideSelected_Eraser = 20;
  g.isLSideSelected_LineOption = false;
  g.nLSideSelected_LineOption = 6;

  g.myViewController_Main = this;
  g.isSegueFrom_Main = true;
}
