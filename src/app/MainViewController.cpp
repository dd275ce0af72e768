#include "app/MainViewController.h"

#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "app/GlobalVar.h"
#include "app/SettingsStore.h"
#include "app/ViewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/ResourceBundle.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SpinningIndicator.h"
#include "workspace/FindMyOutput.h"
#include "workspace/browser/OutputBrowserController.h"
// Bottom bar and snapshot
#include "camera/snapshot/SnapshotController.h"
#include "workspace/BottomBarController.h"

namespace {

// The colour the spinner's colour filter gives every pixel.
const QColor kSpinnerTint = QColor::fromRgbF(0.1764f, 0.5411f, 0.9098f);

}  // namespace

MainViewController::MainViewController(QWidget* parent) : QWidget(parent) { buildWidgetTree(); }

MainViewController::~MainViewController() {
  // No notification may reach a view that is going away.
  observers.clear();
  m_ViewCommandObservers.clear();
  // The main view goes only when the application quits. A task of its queues may be waiting
  // for the main thread, which serves nobody from now on: release it before the queues stop.
  platform::beginQuit();
  for (auto* queue : {&m_CaptureSessionQueue_Visualizer, &m_VideoDataOutputQueue_Visualizer, &m_AudioDataOutputQueue_Visualizer,
                      &m_PreviewRaw2NSImageQueue_Visualizer, &m_CaptureSessionQueue_VisualizerPIP,
                      &m_VideoDataOutputQueue_VisualizerPIP, &m_PreviewRaw2NSImageQueue_VisualizerPIP, &m_WritingQueue})
    if (*queue) (*queue)->stop();
  GlobalVar& g = GlobalVar::sharedInstance();
  if (std::shared_ptr<platform::TrackingArea> area = g.trackingArea_For_View_USide.get(); area && area->view() == this) {
    area->removeFrom(this);
    g.trackingArea_For_View_USide = nullptr;
  }
  if (g.myViewController_Main == this) g.myViewController_Main = nullptr;
}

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

  hasVideo = false;
  hasAudio = false;
  is1stRenderPreview = false;
  nClipViewW_Visualizer_backup = 0;
  nClipViewH_Visualizer_backup = 0;
  isVisualizerPIP_ON = false;
  ImageView_VisualizerPIP->hide();
  isSnapshotFinish = true;
  // The mouse and selection flags, then the annotation lists, no ink fading, 5000 segments.
  annotation.resetAtStartUp();

  timerDisappearInk = new QTimer(this);
  timerDisappearInk->setInterval(200);
  connect(timerDisappearInk, &QTimer::timeout, this, [this] { timer_ProcessingDisappearInk(); });
  timerDisappearInk->start();

  if (auto path = platform::ResourceBundle::pathForResource("Black_640x480", "png"))
    ciImageV_Black640x480 = QImage(QString::fromStdString(*path));

  // The initialisers read the start values above.
  initializeUI_View_USide();
  initializeUI_Visualizer();

  View_RecordingDuration->hide();
  // Bottom bar and snapshot
  setUpBottomBarAndSnapshot();

  ProgressIndicator_Waiting->setTint(kSpinnerTint);
  ProgressIndicator_Waiting->startAnimation();
  ProgressIndicator_Waiting->hide();

  if (!g.myOutput.get()) g.myOutput = std::make_shared<FindMyOutput>();
  g.myOutput.get()->findFilesIn(g.stringOfPath_Output.get());
  // Output browser wiring
  outputBrowser = std::make_unique<OutputBrowserController>(OutputBrowserController::Outlets{
      View_RSide, TableView_Output, Button_Output, Button_Open, Button_RSide_ArrowLeft, Button_RSide_ArrowRight});
  outputBrowser->initializeUI_View_RSide();
  // End of output browser wiring

  strRecordingTempMP4FilePath = platform::format("%s/movie.mp4", g.stringOfPath_SharedPublicTemp.get().c_str());
  strRecordingTempMOVFilePath = platform::format("%s/movie.mov", g.stringOfPath_SharedPublicTemp.get().c_str());

  // Recording: after the temporary movie paths.
  installRecorder();

  g.myViewController_Main = this;
  g.isSegueFrom_Main = true;

  setupTooltips();
  registerNotificationObservers();
  registerViewCommandObservers();

  isEnterFullScreen = true;
  if (isEnterFullScreen) platform::Thread::start("threadName_EnterFullScreen", [this] { threadFunc_EnterFullScreen(); });

  startFindDevicesThreads();

  initializeDispatchQueue();
  // Before any session starts: capture start runs after the device search.
  installFramePath();
}

void MainViewController::registerNotificationObservers() {
  observers.add("MyMainViewWindowDidEndLiveResizeNotification",
                [this](const platform::Notification&) { mainViewWindowDidEndLiveResize(); });
  observers.add("event_Update_GeneralSetting_Output", [this](const platform::Notification&) {
    platform::runOnMainSync([this] { notify_Update_GeneralSetting_Output(); });
  });
  observers.add("event_SetButtonMenuVisualizerStatus_Normal", [this](const platform::Notification&) {
    platform::runOnMainSync([this] { notify_SetButtonMenuVisualizerStatus_Normal(); });
  });
  observers.add("event_ChangeDevice_Visualizer",
                [this](const platform::Notification&) { notify_ChangeDevice_Visualizer(); });
  observers.add("event_ChangeDeviceFormat_Visualizer",
                [this](const platform::Notification&) { notify_ChangeDeviceFormat_Visualizer(); });
  observers.add("event_Update_PIPSetting_Device",
                [this](const platform::Notification&) { notify_Update_PIPSetting_Device(); });
  observers.add("event_Update_PIPSetting_Resolution",
                [this](const platform::Notification&) { notify_Update_PIPSetting_Resolution(); });
  observers.add(platform::media::kCaptureSessionRuntimeErrorNotification,
                [this](const platform::Notification& notification) { funcCaptureSessionRuntimeError(notification); });
}

void MainViewController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (hasAppeared_) return;
  hasAppeared_ = true;
  viewWillAppear();
}

void MainViewController::viewWillAppear() {
  if (!isEnterFullScreen) mainViewWindowDidEndLiveResize();
}

void MainViewController::threadFunc_EnterFullScreen() {
  platform::runOnMainSync([this] { func_EnterFullScreen(); });
}

void MainViewController::func_EnterFullScreen() {
  QWidget* frame = window();
  if (frame->isFullScreen()) {
    frame->showNormal();
    return;
  }
  frame->showFullScreen();
  // Without a window manager nobody resizes a full-screen window: give it the screen ourselves.
  if (QScreen* screen = frame->screen()) frame->setGeometry(screen->geometry());
  // A window entering full screen becomes the key window.
  frame->activateWindow();
}
