#pragma once
// Owns: the layout, capture, drawing and preview controllers, the recorder, the output browser,
// the snapshot and the bottom bar; runs the view's start-up, observers and the wiring between them.
// Threads: made, started and destroyed on the main thread; each host answer runs on the thread its interface names.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "annotation/drawing/DrawingHost.h"
#include "camera/capture/CaptureHost.h"
#include "camera/naming/CaptureFileNaming.h"
#include "camera/preview/PreviewHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TrackingArea.h"
#include "workspace/layout/LayoutHost.h"

class BottomBarController;
class CaptureController;
struct LeftCapture;
class LeftCaptureRecoveryAtStart;
class WindowBusyNotice;
class DrawingController;
class LayoutController;
class MovieRecorder;
class OutputBrowserController;
class OverlayController;
class OverlayToolButtons;
class LeftToolPanelController;
class PreviewController;
class SnapshotController;
class QMouseEvent;

// Controllers meet only through the hub: each lower controller sees the ones above it through
// the host interface the hub implements here, and the controllers it may know by reference.
// Construction order: layout (the widget tree), capture, drawing, preview, tool panel.
class MainViewController : public QWidget,
                           public CaptureHost,
                           public PreviewHost,
                           public DrawingHost,
                           public LayoutHost {
  Q_OBJECT
 public:
  explicit MainViewController(QWidget* parent = nullptr);
  ~MainViewController() override;

  // ---- Start-up ----
  // Start-up of the main view, on the main thread, while the start-up segue waits.
  void viewDidLoad();
  // The first appearance; lays the view out at once only when full screen is not requested.
  void viewWillAppear();
  // Copies the settings tree into the GlobalVar mirror.
  void getSettingsPlist_ToGlobalVar();
  void threadFunc_EnterFullScreen();
  void func_EnterFullScreen();
  // Full screen is requested at start; while set, the first appearance does no layout itself.
  bool isEnterFullScreen = false;
  // The observers of the main view, removed when it goes.
  platform::ObserverSet observers;
  void registerNotificationObservers();

  // Snapshot state set at start-up, until its controller takes it.
  bool isSnapshotFinish = true;
  // Recording: the temporary movie files.
  std::string strRecordingTempMP4FilePath;
  std::string strRecordingTempMOVFilePath;
  // Where the movie of the recording being started ends up, named by the bottom bar at the
  // Record press and handed to the recorder; main thread. Empty: no recording starts.
  CaptureNamePromise recordingOutputFile;
  // A message for the user, as an alert over the main window; main thread.
  void tellUser(const std::string& message, const std::string& informative);
  // Quitting: a running recording is finished and copied as Stop would, and movies still being
  // finished are waited for, within a bounded wait, while the window says the recording is
  // being saved. What is not saved by then stays in the temporary folder for the next start.
  void finishRecordingBeforeQuit();
  bool isSavingBeforeQuit() const;
  // Quitting, once the recording's end has its samples: the camera and microphone are closed,
  // before the one-copy lock lets a new start take them while this view still goes.
  void closeCameraAndMicrophone();

  // ---- Output list of the right panel, forwarded to the output browser ----
  void notify_Update_GeneralSetting_Output();
  void update_TableView_Output();

  // ---- The controllers, each living as long as the view ----
  LayoutController& layout() { return *m_Layout; }
  CaptureController& capture() { return *m_Capture; }
  DrawingController& drawing() { return *m_Drawing; }
  PreviewController& preview() { return *m_Preview; }
  MovieRecorder& recorder() { return *m_Recorder; }
  SnapshotController& snapshot() { return *m_SnapshotController; }
  BottomBarController& bottomBar() { return *m_BottomBarController; }
  LeftToolPanelController& toolPanel() { return *m_ToolPanel; }
  OverlayController& overlays() { return *m_Overlays; }
  OverlayToolButtons& overlayButtons() { return *m_OverlayButtons; }

  // ---- Host answers: capture ----
  void requestFirstRender() override;
  void display_ProgressIndicator_Waiting() override;
  void display_LSide_DeviceConnect() override;
  void display_LSide_DeviceDisconnect() override;
  void display_NoCamera() override;
  void enable_Button_LSide_PIP() override;
  void disable_Button_LSide_PIP() override;
  // ---- Host answers: preview and drawing ----
  int clipViewWidth() const override;
  int clipViewHeight() const override;
  void hidden_ProgressIndicator_Waiting() override;
  ViewGeometry annotationViewGeometry() const override;
  bool isDocumentPointInPicture(Point2D documentPoint) const override;
  DocumentRect pictureRectInDocument() const override;
  bool isVisualizerPIPShown() const override;
  bool update_View_USideForPointer(QPointF point_oc) override;
  // ---- Host answers: layout ----
  // Pointer events of the main view's tracking area, handed to drawing.
  void trackingAreaEvent(const platform::TrackingArea::Event& event) override;

 protected:
  // The primary button's events go to drawing.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<LayoutController> m_Layout;
  std::unique_ptr<CaptureController> m_Capture;
  std::unique_ptr<DrawingController> m_Drawing;
  std::unique_ptr<PreviewController> m_Preview;
  std::unique_ptr<LeftToolPanelController> m_ToolPanel;
  std::unique_ptr<OverlayController> m_Overlays;
  std::unique_ptr<OverlayToolButtons> m_OverlayButtons;
  bool hasAppeared_ = false;

  // Made at load, after the temporary movie paths, as the recovery of what an earlier run left
  // in the temporary folder starts; the bottom bar starts and stops it.
  void installRecorder();
  void recoverLeftCapturesAtStart();
  // Main thread: the recovery is over; the list shows what came in, and the user is told.
  void leftCapturesRecovered(const std::vector<LeftCapture>& left);
  std::unique_ptr<LeftCaptureRecoveryAtStart> m_Recovery;
  // Over the window while the recovery moves what it found; main thread.
  std::unique_ptr<WindowBusyNotice> recoveryNotice_;
  std::unique_ptr<MovieRecorder> m_Recorder;
  bool savingBeforeQuit_ = false;  // main thread
  bool savingGivenUp_ = false;     // main thread

 public:
  // The panel's list, thumbnails, context menu and buttons; made at load.
  std::unique_ptr<OutputBrowserController> outputBrowser;

 private:
  // Made by viewDidLoad once the widgets exist. Declared last so that they go first: a running
  // snapshot is waited for while everything it reads still exists.
  void setUpBottomBarAndSnapshot();
  std::unique_ptr<SnapshotController> m_SnapshotController;
  std::unique_ptr<BottomBarController> m_BottomBarController;
};
