/*
 * Builds the main view's controllers, sets the start state, passes notifications on and takes
 * everything down again. The constructor makes the controllers in order of need: later ones
 * receive references to earlier ones or widgets of the layout. viewDidLoad then resets the shared
 * GlobalVar fields, initialises the panels, makes the snapshot, browser and recorder parts, and
 * ends with the observers, the threads and the frame path. The destructor silences notifications,
 * releases waiting workers and stops the capture queues before it frees the controllers. Full
 * screen is entered through a thread that hops back to the main thread.
 */
#include "app/MainViewController.h"

#include "annotation/drawing/DrawingController.h"
#include "annotation/overlays/OverlayController.h"
#include "app/MainWindowController.h"
#include "app/ViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/LeftCaptureRecoveryAtStart.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/FullScreen.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/browser/OutputBrowserController.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/WindowBusyNotice.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/OverlayToolButtons.h"

MainViewController::MainViewController(QWidget* parent) : QWidget(parent) {
  // The layout comes first because the view structs filled below copy widget pointers out of it;
  // made later, there would be nothing to copy.
  m_Layout = std::make_unique<LayoutController>(*this, *this);
  LayoutController& l = *m_Layout;
  m_Capture = std::make_unique<CaptureController>(*this, *this);
  // These are plain pointers into the layout's widgets, owned elsewhere. The destructor therefore
  // frees the drawing controller before the layout.
  DrawingViews drawingViews{
      .mainView = this,
      .ScrollView_AllObjsLayer_Visualizer = l.ScrollView_AllObjsLayer_Visualizer,
      .ClipView_AllObjsLayer_Visualizer = l.ClipView_AllObjsLayer_Visualizer,
      .ImageView_AllObjsLayer_Visualizer = l.ImageView_AllObjsLayer_Visualizer,
      .ScrollView_DisappearInkLayer_Visualizer = l.ScrollView_DisappearInkLayer_Visualizer,
      .ClipView_DisappearInkLayer_Visualizer = l.ClipView_DisappearInkLayer_Visualizer,
      .ImageView_DisappearInkLayer_Visualizer = l.ImageView_DisappearInkLayer_Visualizer,
      .ScrollView_PaintingObjLayer_Visualizer = l.ScrollView_PaintingObjLayer_Visualizer,
      .ClipView_PaintingObjLayer_Visualizer = l.ClipView_PaintingObjLayer_Visualizer,
      .ImageView_PaintingObjLayer_Visualizer = l.ImageView_PaintingObjLayer_Visualizer,
      .ImageView_GridLinesLayer_Visualizer = l.ImageView_GridLinesLayer_Visualizer,
      .ImageView_MaskHighlightLayer_Visualizer = l.ImageView_MaskHighlightLayer_Visualizer,
      .ImageView_VisualizerPIP = l.ImageView_VisualizerPIP,
      .ImageView_AdjScale_Visualizer = l.ImageView_AdjScale_Visualizer,
      .ColorWell_ColorOption = l.ColorWell_ColorOption,
      .View_USide = l.View_USide,
      .View_LSide = l.View_LSide,
      .View_LSide_MaskExpand = l.View_LSide_MaskExpand,
      .View_LSide_HighlightExpand = l.View_LSide_HighlightExpand,
      .View_LSide_GridLinesExpand = l.View_LSide_GridLinesExpand,
      .View_LSide_ShapeExpand = l.View_LSide_ShapeExpand,
      .View_LSide_PenExpand = l.View_LSide_PenExpand,
      .View_LSide_EraserExpand = l.View_LSide_EraserExpand,
      .View_LSide_LineOptionExpand = l.View_LSide_LineOptionExpand,
      .Button_LSide_ArrowRight = l.Button_LSide_ArrowRight,
      .View_RSide = l.View_RSide,
      .Button_RSide_ArrowLeft = l.Button_RSide_ArrowLeft,
      .View_BSide = l.View_BSide,
      .Button_Menu_Visualizer = l.Button_Menu_Visualizer};
  m_Drawing = std::make_unique<DrawingController>(drawingViews, *this);
  m_Preview = std::make_unique<PreviewController>(
      *m_Capture, *m_Drawing,
      PreviewViews{.ImageView_RenderPreview_Visualizer = l.ImageView_RenderPreview_Visualizer,
                   .ScrollView_RenderPreview_Visualizer = l.ScrollView_RenderPreview_Visualizer,
                   .ImageView_VisualizerPIP = l.ImageView_VisualizerPIP},
      *this);
  m_ToolPanel = std::make_unique<LeftToolPanelController>(l, *m_Drawing, *m_Capture);
  m_Overlays = std::make_unique<OverlayController>(
      OverlayViews{.Button_AdjCancel_Visualizer = l.Button_AdjCancel_Visualizer,
                   .Button_AdjTransparent_Visualizer = l.Button_AdjTransparent_Visualizer,
                   .Button_AdjBlack_Visualizer = l.Button_AdjBlack_Visualizer,
                   .ImageView_AdjScale_Visualizer = l.ImageView_AdjScale_Visualizer,
                   .ImageView_VisualizerPIP = l.ImageView_VisualizerPIP,
                   .ClipView_RenderPreview_Visualizer = l.ClipView_RenderPreview_Visualizer,
                   .ScrollView_PaintingObjLayer_Visualizer = l.ScrollView_PaintingObjLayer_Visualizer,
                   .ScrollView_DisappearInkLayer_Visualizer = l.ScrollView_DisappearInkLayer_Visualizer,
                   .ScrollView_AllObjsLayer_Visualizer = l.ScrollView_AllObjsLayer_Visualizer,
                   .ScrollView_RenderPreview_Visualizer = l.ScrollView_RenderPreview_Visualizer},
      *m_Drawing, *this);
  // Drawing and overlays need each other. The overlays take drawing by reference when made, so
  // drawing gets its pointer back only now, and the destructor clears it before the overlays go.
  m_Drawing->overlays = m_Overlays.get();
  m_OverlayButtons = std::make_unique<OverlayToolButtons>(l, *m_ToolPanel, *m_Drawing, *m_Overlays);
}

// The order of the steps is the point here: left to the members' own destruction, the queues could
// still run tasks into controllers already gone.
MainViewController::~MainViewController() {
  // No notification may reach a view that is going away.
  observers.clear();
  // The main view goes only when the application quits. A task of the capture queues may be
  // waiting for the main thread, which serves nobody from now on: release it before the queues
  // stop; no frame-path task runs once they have. A recording still running gets what the
  // queues hold first.
  platform::beginQuit();
  // A recovery under way stops where it is: what it has not moved stays for the next start.
  m_Recovery.reset();
  recoveryNotice_.reset();
  // The recorder exists only once viewDidLoad has run. A view destroyed before that has no
  // recording to finish and skips this.
  if (m_Recorder) finishRecordingBeforeQuit();
  m_Capture->stopQueues();
  // What the snapshot, the recorder and the browser read goes after them: a running snapshot or
  // a finishing movie is waited for while it still exists.
  m_BottomBarController.reset();
  m_SnapshotController.reset();
  outputBrowser.reset();
  m_Recorder.reset();
  m_OverlayButtons.reset();
  m_ToolPanel.reset();
  // Preview was given a reference to capture when made, yet goes after it, so its destructor must
  // not call capture.
  m_Capture.reset();
  m_Preview.reset();
  // Cleared first, so that drawing holds no pointer to freed overlays while its own destruction
  // runs.
  m_Drawing->overlays = nullptr;
  m_Overlays.reset();
  m_Drawing.reset();
  // Freed last of the controllers, since drawing, preview and overlays were all given pointers to
  // its widgets.
  m_Layout.reset();
  GlobalVar& g = GlobalVar::sharedInstance();
  // The entry is cleared only while it names this view; another main view that has registered
  // itself since keeps its place.
  if (g.myViewController_Main == this) g.myViewController_Main = nullptr;
}

void MainViewController::getSettingsPlist_ToGlobalVar() { loadSettingsMirror(); }

void MainViewController::viewDidLoad() {
  GlobalVar& g = GlobalVar::sharedInstance();

  // The start-up window is closed only when the segue came from it. Clearing the flag afterwards
  // keeps a later load from closing it again.
  if (g.isSegueFrom_Startup) {
    if (ViewController* startup = g.myViewController_Startup; startup && startup->window())
      startup->window()->close();
    g.isSegueFrom_Startup = false;
  }

  // Loaded ahead of the single assignments below, so a field that both write ends with the value
  // given below.
  getSettingsPlist_ToGlobalVar();

  g.isAVCaptureSessionErrorKey = false;
  g.nMainMode = 0;
  g.nFuncExpandSelected = 1;
  g.isVideoRecording = false;
  // Unlike its neighbours this start value comes from the user's settings, not from a constant.
  g.nConnectionType = platform::intValue(settingFromTree(SettingKey::StartConnectionType));
  g.indexOfSelectedRotate_Visualizer_backup = -1;
  g.isEnable_FreezeLiveVideo_Visualizer = false;
  g.nPreviewStatus_Visualizer = 0;
  // Status 0 and backup -1 start out unequal, so a comparison of the two sees a change the first
  // time.
  g.nPreviewStatus_Visualizer_backup = -1;
  g.isMENUVisualizer_DeviceChanged = false;
  g.nLSideSelected = 0;
  // The flags start false while the numbers beside them already hold a choice: nothing is switched
  // on, but a tool has a value to start from.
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

  CaptureController& capture = *m_Capture;
  capture.hasVideo = false;
  capture.hasAudio = false;
  capture.isVisualizerPIP_ON = false;
  PreviewController& preview = *m_Preview;
  preview.is1stRenderPreview = false;
  // Zero equals no size of a visible clip view, so the first real size differs from these backups.
  preview.nClipViewW_Visualizer_backup = 0;
  preview.nClipViewH_Visualizer_backup = 0;
  isSnapshotFinish = true;
  // The mouse and selection flags, then the annotation lists, no ink fading, 5000 segments.
  m_Drawing->annotation.resetAtStartUp();
  // Started after the reset above, so a tick finds the annotation lists in their start state.
  m_Drawing->startDisappearInkTimer(this);

  // The initialisers read the start values above.
  m_Layout->initializeUI_View_USide();
  m_ToolPanel->initializeUI_View_LSide();
  m_Layout->initializeUI_Visualizer();
  m_OverlayButtons->connectActions();
  // The recorder is not made until installRecorder further down, so nothing run from here may call
  // recorder(), which dereferences an empty pointer until then.
  setUpBottomBarAndSnapshot();
  m_Layout->prepareViewsAtStartUp();
  outputBrowser = std::make_unique<OutputBrowserController>(OutputBrowserController::Outlets{
      m_Layout->View_RSide, m_Layout->TableView_Output, m_Layout->Button_Output, m_Layout->Button_Open,
      m_Layout->Button_RSide_ArrowLeft, m_Layout->Button_RSide_ArrowRight});
  outputBrowser->initializeUI_View_RSide();

  // Both movies lie in the same shared temporary folder under fixed names: a folder /tmp/a gives
  // /tmp/a/movie.mp4 and /tmp/a/movie.mov.
  strRecordingTempMP4FilePath = platform::format("%s/movie.mp4", g.stringOfPath_SharedPublicTemp.get().c_str());
  strRecordingTempMOVFilePath = platform::format("%s/movie.mov", g.stringOfPath_SharedPublicTemp.get().c_str());
  // After the temporary movie paths.
  installRecorder();

  // From here on the quit handling in AppDelegate finds this view. Registered only now, it is seen
  // with its recorder and panels made; a quit before this line finds no main view and has no
  // recording to save.
  g.myViewController_Main = this;
  g.isSegueFrom_Main = true;

  m_Layout->setupTooltips();
  registerNotificationObservers();
  preview.registerViewCommandObservers();

  isEnterFullScreen = true;
  // The thread does nothing but ask the main thread back. That thread is still busy in
  // viewDidLoad, so full screen is entered only after the load has returned and the main thread
  // serves requests again.
  if (isEnterFullScreen) platform::Thread::start("threadName_EnterFullScreen", [this] { threadFunc_EnterFullScreen(); });

  capture.startFindDevicesThreads();

  capture.initializeDispatchQueue();
  // Before any session starts: capture start runs after the device search.
  preview.installFramePath();
}

// Handlers capture this, which holds because the destructor clears the set before anything else.
// Those that change the panel, the menu button or the selection hop to the main thread and make
// the poster wait until they are done.
void MainViewController::registerNotificationObservers() {
  observers.add("MyMainViewWindowDidEndLiveResizeNotification",
                [this](const platform::Notification&) { m_Layout->mainViewWindowDidEndLiveResize(); });
  observers.add("event_Update_GeneralSetting_Output", [this](const platform::Notification&) {
    platform::runOnMainSync([this] { notify_Update_GeneralSetting_Output(); });
  });
  observers.add("event_SetButtonMenuVisualizerStatus_Normal", [this](const platform::Notification&) {
    platform::runOnMainSync([this] { m_Layout->notify_SetButtonMenuVisualizerStatus_Normal(); });
  });
  observers.add("event_deselectingObj", [this](const platform::Notification&) {
    platform::runOnMainSync([this] { m_Drawing->deselecting_ShapeObj(); });
  });
  // This and the next three capture handlers are called directly, without a hop, so the capture
  // controller must cope with the thread they arrive on.
  observers.add("event_ChangeDevice_Visualizer",
                [this](const platform::Notification&) { m_Capture->notify_ChangeDevice_Visualizer(); });
  observers.add("event_ChangeDeviceFormat_Visualizer",
                [this](const platform::Notification&) { m_Capture->notify_ChangeDeviceFormat_Visualizer(); });
  observers.add("event_Update_PIPSetting_Device",
                [this](const platform::Notification&) { m_Capture->notify_Update_PIPSetting_Device(); });
  observers.add("event_Update_PIPSetting_Resolution",
                [this](const platform::Notification&) { m_Capture->notify_Update_PIPSetting_Resolution(); });
  // The notification itself is handed on here, where the other handlers drop theirs, so the
  // capture controller can read what the error carries.
  observers.add(platform::media::kCaptureSessionRuntimeErrorNotification,
                [this](const platform::Notification& notification) { m_Capture->funcCaptureSessionRuntimeError(notification); });
}

void MainViewController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event at each showing, also after a hide, so the flag limits viewWillAppear to
  // the first one.
  if (hasAppeared_) return;
  hasAppeared_ = true;
  viewWillAppear();
}

void MainViewController::viewWillAppear() {
  // viewDidLoad sets the flag, so after a load this does nothing. A view shown before its load
  // still has it false and is laid out here at once.
  if (!isEnterFullScreen) m_Layout->mainViewWindowDidEndLiveResize();
}

void MainViewController::threadFunc_EnterFullScreen() {
  platform::runOnMainSync([this] { func_EnterFullScreen(); });
}

void MainViewController::func_EnterFullScreen() {
  // Entered, never toggled: however late this runs, and whatever the window manager did with the
  // window meanwhile, the window ends in full screen. The window opens in full screen, though, and
  // once it has been there or the user has pressed F11, a late run would undo the user's F11.
  QWidget* frame = window();
  // The cast gives null when the view sits in another kind of window. The test below then enters
  // full screen without asking whether the user has taken over; in a main window it does so only
  // while isFullScreenTheUsers() is false.
  const auto* mainWindow = qobject_cast<MainWindowController*>(frame);
  if (!mainWindow || !mainWindow->isFullScreenTheUsers()) platform::enterFullScreen(frame);
  // A window entering full screen becomes the key window.
  frame->activateWindow();
}
