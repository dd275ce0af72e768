#pragma once
#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TrackingArea.h"

// Bottom bar and snapshot
class BottomBarController;
class SnapshotController;
// End of bottom bar and snapshot

class KWZRAnswerButton;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSlider;
class QTableView;
class QTimer;
class OutputBrowserController;
namespace platform {
class ColorWell;
class ImageView;
class SerialQueue;
class SpinningIndicator;
}  // namespace platform

// Capture queues and sessions
#include <functional>
#include <memory>

#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DataOutput.h"
#include "platform/media/PhotoOutput.h"
// End of capture queues and sessions

// Frame path and preview
#include <QImage>
#include <atomic>
#include <mutex>
#include <opencv2/core.hpp>

#include "camera/PreviewCanvasView.h"
#include "camera/PreviewGeometry.h"
#include "camera/PreviewRenderer.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/PixelBufferPool.h"
class QScrollArea;
// End of frame path and preview

// Capture start, device search and recovery
class MyVideoFormat;
// End of capture start, device search and recovery

// Recording
class MovieRecorder;
// End of recording

// Annotation state and mouse handling
#include "annotation/AnnotationState.h"
#include "annotation/CatmullRomSpline.h"
#include "annotation/CommittedAnnotations.h"
#include "annotation/PaintColor.h"
#include "annotation/PaintingLayerReuse.h"
#include "annotation/PointerTracking.h"
#include "annotation/ViewGeometry.h"
class QMouseEvent;
// End of annotation state and mouse handling

// The main window's content. One class whose members belong to every subsystem; each
// subsystem defines its members in its own folder. The widgets are children of this view and
// live as long as it; the outlet pointers below only borrow them.
class MainViewController : public QWidget {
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
  // The black picture the frame path draws the canvas on.
  QImage ciImageV_Black640x480;
  // The 0.2-second disappearing-ink timer; runs for the life of the view.
  QTimer* timerDisappearInk = nullptr;
  void timer_ProcessingDisappearInk();
  // The observers of the main view, removed when it goes.
  platform::ObserverSet observers;
  void registerNotificationObservers();

  // ---- Capture and preview state set at start-up ----
  bool hasVideo = false;
  bool hasAudio = false;
  // Written by the PIP session's start and stop tasks on its session queue, read on the main
  // thread and by the frame paths.
  std::atomic<bool> isVisualizerPIP_ON{false};
  bool isSnapshotFinish = true;
  // Recording: the temporary movie files.
  std::string strRecordingTempMP4FilePath;
  std::string strRecordingTempMOVFilePath;

  // ---- Window layout: the widget tree, in stacking order from back to front ----
  void buildWidgetTree();
  QWidget* View_RenderPreview_Visualizer = nullptr;
  QWidget* View_SysPreview_Visualizer = nullptr;
  QWidget* View_SysPreview_VisualizerPIP = nullptr;
  QScrollArea* ScrollView_RenderPreview_Visualizer = nullptr;
  QWidget* ClipView_RenderPreview_Visualizer = nullptr;
  // The canvas: paints the black margin and the picture at its place (frame path).
  PreviewCanvasView* ImageView_RenderPreview_Visualizer = nullptr;
  // Canvas-size annotation layers, scrolled with the picture.
  QScrollArea* ScrollView_AllObjsLayer_Visualizer = nullptr;
  QWidget* ClipView_AllObjsLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_AllObjsLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_DisappearInkLayer_Visualizer = nullptr;
  QWidget* ClipView_DisappearInkLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_DisappearInkLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_PaintingObjLayer_Visualizer = nullptr;
  QWidget* ClipView_PaintingObjLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_PaintingObjLayer_Visualizer = nullptr;
  // Clip-view-size overlays, fixed over the clip view.
  platform::ImageView* ImageView_GridLinesLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_MaskHighlightLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_VisualizerPIP = nullptr;
  KWZRAnswerButton* Button_AdjBlack_Visualizer = nullptr;
  KWZRAnswerButton* Button_AdjTransparent_Visualizer = nullptr;
  platform::ImageView* ImageView_AdjScale_Visualizer = nullptr;
  KWZRAnswerButton* Button_AdjCancel_Visualizer = nullptr;

  // ---- Upper bar ----
  QWidget* View_USide = nullptr;
  KWZRAnswerButton* Button_VisualizerMode = nullptr;
  KWZRAnswerButton* Button_SplitScreenMode = nullptr;
  KWZRAnswerButton* Button_WhiteboardMode = nullptr;
  KWZRAnswerButton* Button_Settings = nullptr;
  void initializeUI_View_USide();
  void display_View_USide();
  void hidden_View_USide();
  // The part of pointer handling that belongs to the bar: shown while the pointer is in the
  // bar's upper half (not over the camera-menu button), kept while it is in the lower half.
  // Returns whether the bar is (kept) shown.
  bool update_View_USideForPointer(QPointF point_oc);
  void Button_VisualizerMode_click(KWZRAnswerButton* sender);
  void Button_SplitScreenMode_click(KWZRAnswerButton* sender);
  void Button_WhiteboardMode_click(KWZRAnswerButton* sender);

  // ---- Left tool panel ----
  QWidget* View_LSide = nullptr;
  KWZRAnswerButton* Button_DeviceDisconnect = nullptr;
  KWZRAnswerButton* Button_DeviceConnect = nullptr;
  platform::ImageView* ImageView_DeviceConnect = nullptr;
  KWZRAnswerButton* Button_PIP = nullptr;
  KWZRAnswerButton* Button_Mask = nullptr;
  KWZRAnswerButton* Button_Highlight = nullptr;
  KWZRAnswerButton* Button_GridLines = nullptr;
  KWZRAnswerButton* Button_Select = nullptr;
  KWZRAnswerButton* Button_Move = nullptr;
  KWZRAnswerButton* Button_Shape = nullptr;
  KWZRAnswerButton* Button_Pen = nullptr;
  KWZRAnswerButton* Button_Eraser = nullptr;
  KWZRAnswerButton* Button_LineOption = nullptr;
  platform::ColorWell* ColorWell_ColorOption = nullptr;
  QLabel* TextField_ColorOptionL1 = nullptr;
  QLabel* TextField_ColorOptionL2 = nullptr;
  KWZRAnswerButton* Button_ColorOption = nullptr;
  KWZRAnswerButton* Button_Text = nullptr;
  KWZRAnswerButton* Button_ClearAll = nullptr;
  KWZRAnswerButton* Button_LSide_ArrowLeft = nullptr;
  KWZRAnswerButton* Button_LSide_ArrowRight = nullptr;
  QWidget* View_LSide_MaskExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Mask = nullptr;
  KWZRAnswerButton* Button_LSide_MaskTransparent = nullptr;
  QWidget* View_LSide_HighlightExpand = nullptr;
  KWZRAnswerButton* Button_LSide_HighlightCircle = nullptr;
  KWZRAnswerButton* Button_LSide_Highlight = nullptr;
  QWidget* View_LSide_GridLinesExpand = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_None = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_Horizontal = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_Vertical = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_3x3 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_4x4 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_8x8 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_16x16 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_32x32 = nullptr;
  QWidget* View_LSide_ShapeExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_SquareLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Square = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_RoundLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Round = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_TriangleLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Triangle = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Line = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_DottedLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_SingleArrow = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_DoubleArrow = nullptr;
  QWidget* View_LSide_PenExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_SmoothPen = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_HighlighterPen = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_DisappearInk = nullptr;
  QComboBox* PopUpButton_LSide_Pen_DisappearInk = nullptr;
  QWidget* View_LSide_EraserExpand = nullptr;
  QLabel* Label_LSide_Eraser = nullptr;
  QLabel* TextField_LSide_Eraser = nullptr;
  QSlider* Slider_LSide_Eraser = nullptr;
  QWidget* View_LSide_LineOptionExpand = nullptr;
  QLabel* Label_LSide_LineOption = nullptr;
  QLabel* TextField_LSide_LineOption = nullptr;
  QSlider* Slider_LSide_LineOption = nullptr;
  // Re-centres the tool column on the clip-view height.
  void update_LSideButtonPos();

  // ---- Output panel ----
  QWidget* View_RSide = nullptr;
  QWidget* ScrollView_Output = nullptr;
  QTableView* TableView_Output = nullptr;
  KWZRAnswerButton* Button_Output = nullptr;
  KWZRAnswerButton* Button_Open = nullptr;
  KWZRAnswerButton* Button_RSide_ArrowRight = nullptr;
  KWZRAnswerButton* Button_RSide_ArrowLeft = nullptr;
  // Output browser wiring: the panel's list, thumbnails, context menu and buttons.
  std::unique_ptr<OutputBrowserController> outputBrowser;
  void notify_Update_GeneralSetting_Output();
  void update_TableView_Output();
  // End of output browser wiring

  // ---- Bottom bar ----
  QWidget* View_BSide = nullptr;
  KWZRAnswerButton* Button_Snapshot = nullptr;
  KWZRAnswerButton* Button_Record = nullptr;
  KWZRAnswerButton* Button_StopRecord = nullptr;
  KWZRAnswerButton* Button_BSideExpand = nullptr;
  QWidget* View_BSide_Expand = nullptr;
  KWZRAnswerButton* Button_FuncExpand_Snapshot = nullptr;
  KWZRAnswerButton* Button_FuncExpand_Record = nullptr;

  // ---- Over the picture: camera menu, recording time, waiting spinner ----
  KWZRAnswerButton* Button_Menu_Visualizer = nullptr;
  QWidget* View_RecordingDuration = nullptr;
  QLabel* Label_RecordingDuration = nullptr;
  platform::SpinningIndicator* ProgressIndicator_Waiting = nullptr;
  void initializeUI_Visualizer();
  void notify_SetButtonMenuVisualizerStatus_Normal();
  void display_ProgressIndicator_Waiting();
  void hidden_ProgressIndicator_Waiting();
  // Enabled states of the PIP and tool buttons while something holds them disabled.
  bool isL_PIP_enable = false;
  bool isL_Mask_enable = false;
  bool isL_Highlight_enable = false;
  bool isL_GridLines_enable = false;
  bool isL_Select_enable = false;
  bool isL_Move_enable = false;
  bool isL_Shape_enable = false;
  bool isL_Pen_enable = false;
  bool isL_Eraser_enable = false;
  bool isL_LineOption_enable = false;
  bool isL_ColorOption_enable = false;
  bool isL_Text_enable = false;
  bool isL_ClearAll_enable = false;

  // ---- Tooltips ----
  void setupTooltips();
  void setupTooltips_Enable();
  void setupTooltips_Disable();

  // ---- Window resize ----
  // Run when a resize of the window has settled: tracking area, clip-view size, spinner and
  // tool column.
  void mainViewWindowDidEndLiveResize();
  // The preview clip view's size in whole points, as of the last settled resize.
  // Atomic: the render tasks read it on their queues.
  std::atomic<int> nCurrent_ClipViewW_Visualizer{0};
  std::atomic<int> nCurrent_ClipViewH_Visualizer{0};
  // Pointer events of the main view's tracking area.
  void trackingAreaEvent(const platform::TrackingArea::Event& event);

  // Capture queues and sessions ------------------------------------------------------------
  // Set-up steps, on the main thread. Each replaces what it stored before.
  void initializeDispatchQueue();
  void setCaptureSession_Visualizer();
  void setCaptureSession_DeviceInput_Visualizer(bool hasVideo,
                                                const platform::media::CaptureDevicePtr& withVideo,
                                                bool hasAudio,
                                                const platform::media::CaptureDevicePtr& withAudio);
  void setCaptureSession_DataOutput_Visualizer_hasVideo(bool hasVideo, bool hasAudio);
  void setCaptureSession_CapturePhotoOutput_Visualizer();
  void setCaptureSession_VisualizerPIP();
  void setCaptureSession_DeviceInput_VisualizerPIP(const platform::media::CaptureDevicePtr& withVideo);
  void setCaptureSession_DataOutput_VisualizerPIP();
  void setCaptureSession_CapturePhotoOutput_VisualizerPIP();

  // The sample-buffer delegate of the three data outputs. Samples go to handler, on the
  // output's queue; the frame path installs its callback there once, before the first session
  // starts (tell the outputs apart by the queue each delivers on, not by the output fields,
  // which the main thread replaces). Without a handler samples are dropped.
  struct SampleBufferForwarder final : platform::media::SampleBufferDelegate {
    std::function<void(platform::media::CaptureOutput&,
                       const std::shared_ptr<platform::media::SampleBuffer>&)>
        handler;
    void captureOutput(platform::media::CaptureOutput& output,
                       const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer) override {
      if (handler) handler(output, sampleBuffer);
    }
  };
  SampleBufferForwarder m_SampleBufferDelegate;

  // The eight serial queues, made once by initializeDispatchQueue.
  std::shared_ptr<platform::SerialQueue> m_CaptureSessionQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_VideoDataOutputQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_AudioDataOutputQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_PreviewRaw2NSImageQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_CaptureSessionQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_VideoDataOutputQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_PreviewRaw2NSImageQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_WritingQueue;

  // Sessions, inputs and outputs: replaced only by the set-up steps on the main thread.
  platform::media::CaptureSessionPtr m_CaptureSession_Visualizer;
  platform::media::CaptureDeviceInputPtr m_VideoDeviceInput_Visualizer;
  platform::media::CaptureDeviceInputPtr m_AudioDeviceInput_Visualizer;
  std::shared_ptr<platform::media::VideoDataOutput> m_VideoDataOutput_Visualizer;
  std::shared_ptr<platform::media::AudioDataOutput> m_AudioDataOutput_Visualizer;
  std::shared_ptr<platform::media::PhotoOutput> m_CapturePhotoOutput_Visualizer;
  platform::media::CaptureSessionPtr m_CaptureSession_VisualizerPIP;
  platform::media::CaptureDeviceInputPtr m_VideoDeviceInput_VisualizerPIP;
  std::shared_ptr<platform::media::VideoDataOutput> m_VideoDataOutput_VisualizerPIP;
  std::shared_ptr<platform::media::PhotoOutput> m_CapturePhotoOutput_VisualizerPIP;
  // End of capture queues and sessions -----------------------------------------------------

  // Frame path and preview -----------------------------------------------------------------
  // Makes captureOutput the sample-buffer handler; once, before the first session starts.
  void installFramePath();
  // The delegate callback of the three data outputs, on the output's queue.
  void captureOutput(platform::media::CaptureOutput& output,
                     const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void renderVideoSampleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  // A buffer of the same size and format holding the picture, one nobody else holds; null
  // when none can be made. The pool belongs to the calling queue and follows the frame size.
  static std::shared_ptr<platform::media::PixelBuffer> copyWithPixelBuffer(
      const platform::media::PixelBuffer& pixelBuffer, std::unique_ptr<platform::media::PixelBufferPool>& pool);
  void outputPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> pixelBuffer);  // lock held
  void invokeDelegateCallbackAsync_Visualizer(std::function<void()> task);
  void func_RenderPreview_Visualizer();            // render task, on the preview queue
  void func_DisplayPreview_Visualizer();           // main thread
  // Sizes the canvas view and centres it; the scroll view keeps its clip view at its origin.
  void func_1stRenderPreview_1by1DisplayCenter();  // main thread

  void renderVideoSampleBuffer_VisualizerPIP(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void outputPreviewPixelBuffer_VisualizerPIP(std::shared_ptr<platform::media::PixelBuffer> pixelBuffer);
  void invokeDelegateCallbackAsync_VisualizerPIP(std::function<void()> task);
  void func_RenderPreview_VisualizerPIP();   // render task, on the PIP preview queue
  void func_DisplayPreview_VisualizerPIP();  // main thread

  // Camera-menu view commands; the observers live as long as the view.
  void registerViewCommandObservers();
  void notify_MenuV_1by1(const platform::Notification& notification);
  void notify_MenuV_Fit(const platform::Notification& notification);
  void notify_MenuV_ZoomIn(const platform::Notification& notification);
  void notify_MenuV_ZoomOut(const platform::Notification& notification);
  void notify_MenuV_Freeze(const platform::Notification& notification);
  void func_MenuV_1by1();
  void func_MenuV_Fit();

  // The lock of the main view: the two latest-frame slots and the queueing of their render
  // tasks, and the hand-off to the movie writer. The main thread never takes it, and a render
  // task never holds it while it waits for the main thread.
  std::recursive_mutex m_Lock;
  std::shared_ptr<platform::media::PixelBuffer> m_currentPreviewPixelBuffer_Visualizer;     // guarded by m_Lock
  std::shared_ptr<platform::media::PixelBuffer> m_currentPreviewPixelBuffer_VisualizerPIP;  // guarded by m_Lock

  // View state read by the render tasks while the main thread and the menu handlers write it.
  std::atomic<bool> is1stRenderPreview{false};
  std::atomic<int> nClipViewW_Visualizer_backup{0};
  std::atomic<int> nClipViewH_Visualizer_backup{0};

  // Images of the frame path, each replaced whole under its own lock (read by the snapshot
  // thread, the recorder and the pointer code). Pixel buffers are not changed once published.
  platform::Guarded<std::shared_ptr<const platform::media::PixelBuffer>> ciImageV_Stream;  // kept while frozen
  platform::Guarded<cv::Mat> ciImageV_StreamRotateMove_CombinePIP;  // BGRA; made while recording
  // The canvas of the last rendered frame: its size is the extent the canvas layers take, and
  // its picture rectangle (origin bottom-left) is rectRenderStream_Visualizer, whose size is the
  // extent of the scaled picture. Zero before the first frame.
  platform::Guarded<CanvasGeometry> ciImageV_RenderPreviewCombineBlack;
  platform::Guarded<CanvasRect> rectRenderStream_Visualizer;
  platform::Guarded<PreviewPicture> nsImage_RenderPreview_Visualizer;
  platform::Guarded<std::shared_ptr<const platform::media::PixelBuffer>> ciImageVPIP_Stream;
  platform::Guarded<cv::Mat> ciImageVPIP_StreamResize;  // BGRA, a quarter of the main height
  platform::Guarded<QImage> nsImage_VisualizerPIP;
  // Owned by the render task (preview queue only).
  PreviewRenderer m_PreviewRenderer;
  // Frame copies of each video queue, owned by that queue: large frames are not allocated and
  // faulted in anew for every frame.
  std::unique_ptr<platform::media::PixelBufferPool> m_CopyPool_Visualizer;
  std::unique_ptr<platform::media::PixelBufferPool> m_CopyPool_VisualizerPIP;

  platform::ObserverSet m_ViewCommandObservers;

  // Image layers: each layer's displayable image, and its views. A conversion runs on its
  // caller's thread (the render task's queue too); setting an image view, the one-to-one display
  // and the clip-view position run on the main thread.
  platform::Guarded<QImage> nsImage_AllObjsLayer_Visualizer;
  platform::Guarded<QImage> nsImage_DisappearInkLayer_Visualizer;
  platform::Guarded<QImage> nsImage_PaintingObjLayer_Visualizer;
  platform::Guarded<QImage> nsImage_MaskHighlightLayer_Visualizer;
  platform::Guarded<QImage> nsImage_GridLinesLayer_Visualizer;
  void convert_matAllPaintObjsLayer_toNSImage();
  void draw_matAllPaintObjsLayer_toNSImageView();
  void func_AllPaintObjsLayer_Visualizer_1by1Display();
  void funcUpdate_AllPaintObjsLayer_ClipViewPosWithDocumentViewSize();
  void convert_matDisappearInk_to_NSImage();
  void draw_matDisappearInk_to_NSImageView();
  void func_DisappearInk_Visualizer_1by1Display();
  void funcUpdate_DisappearInk_ClipViewPosWithDocumentViewSize();
  void convert_matPaintingObj_to_NSImage();
  void draw_matPaintingObj_to_NSImageView();
  void func_PaintingObj_Visualizer_1by1Display();
  void funcUpdate_PaintingObj_ClipViewPosWithDocumentViewSize();
  void convert_matMaskHighlightLayer_Visualizer_to_NSImage();
  void draw_MaskHighlightLayer_Visualizer();
  void convert_matGridLinesLayer_Visualizer_to_NSImage();
  void draw_GridLinesLayer_Visualizer();
  // The painting-object layer becomes empty and transparent at the canvas size and is shown.
  void draw_Clear_myPaintingObj();
  void update_PaintingObjData();
  // The first render after a view change, with the Snapshot function shown: the three canvas
  // layers re-made empty at the new canvas size, converted, shown and centred over the picture.
  void rebuildCanvasLayers(const CanvasGeometry& canvas);  // render task
  // End of frame path and preview -----------------------------------------------------------

  // Capture start, device search and recovery -----------------------------------------------
  // Device search. The opener and waiting threads' bodies; the opener's step on the main thread.
  void threadFunc_FindDevices();
  void func_EnterFindDevices();
  void threadFunc_WaitingFinish_FindDevices();
  // Clears the search-finished flag and starts the opener thread, then the waiting thread.
  void startFindDevicesThreads();

  // Capture start and camera set-up, on the main thread.
  void startRunning_AVFoundation_AfterFindDevices_Visualizer();
  void initialize_UVC_Device_Visualizer();
  // Apply a format to a camera, each on its camera's session queue.
  void changeDeviceFormatWith_Visualizer(const platform::media::CaptureDevicePtr& device,
                                         const std::shared_ptr<MyVideoFormat>& withMyCameraFormat);
  void changeDeviceFormatWith_VisualizerPIP(const platform::media::CaptureDevicePtr& device,
                                            const std::shared_ptr<MyVideoFormat>& withMyCameraFormat);
  // Session tasks, each run on its session queue.
  void func_StartRunningWithSelectedFormat_Visualizer();
  void func_StartRunningWithSelectedFormat_VisualizerPIP();
  void func_StopRunning_Visualizer();
  void func_StopRunning_VisualizerPIP();

  // Camera and format changes: the notify_ handlers run on the poster's thread and hand the
  // work (func_) to the main thread.
  void notify_ChangeDevice_Visualizer();
  void func_ChangeDevice_Visualizer();
  void notify_ChangeDeviceFormat_Visualizer();
  void func_ChangeDeviceFormat_Visualizer();
  void notify_Update_PIPSetting_Device();
  void func_ChangeDevice_VisualizerPIP();
  void notify_Update_PIPSetting_Resolution();
  void func_ChangeDeviceFormat_VisualizerPIP();

  // A capture session failed while running; on the thread that posts the notification.
  void funcCaptureSessionRuntimeError(const platform::Notification& notification);

  // The left tool panel's connection indicator and PIP button, set by the hand-off; main thread.
  void display_LSide_DeviceConnect();
  void display_LSide_DeviceDisconnect();
  void enable_Button_LSide_PIP();
  void disable_Button_LSide_PIP();

  // YES: the frame path, snapshot and recorder turn the main picture; NO: the camera does.
  // Written by the camera set-up on the main thread; atomic, as the render task reads it.
  std::atomic<bool> isSupportSWRotate_Visualizer{false};

  // The recorder's state; the camera change sets it to WriteState_DeviceChanged, frame queues read it.
  enum WriteState : int {
    WriteState_Idle = 0,
    WriteState_DeviceChanged = 1,
    WriteState_Recording = 2,
    WriteState_Stopped = 3,
  };
  std::atomic<int> writeState{WriteState_Idle};

  // Recording --------------------------------------------------------------------------------
  // Makes the recorder at load, after the temporary movie paths; the bottom bar starts and stops it.
  void installRecorder();
  std::unique_ptr<MovieRecorder> m_Recorder;
  // Where the movie of the recording being started ends up, named by the bottom bar at the
  // Record press; main thread. Empty: no recording starts.
  std::string strRecordingOutputFilePath;
  // End of recording -------------------------------------------------------------------------

 private:
  // Stops a running session on its session queue and waits: start and format tasks queued
  // earlier have ended, and as only the main thread queues starts, none runs during the rebuild
  // that follows. The PIP session is stopped only when asked (PIP is on); its queue is always
  // waited for.
  void stopSessionAfterQueuedTasks_Visualizer();
  void stopSessionAfterQueuedTasks_VisualizerPIP(bool stop);
  // Inputs, data outputs and photo output of the stored session, from the selected devices.
  void buildSessionContents_Visualizer();
  void buildSessionContents_VisualizerPIP();
 public:
  // End of capture start, device search and recovery ----------------------------------------

  // Annotation state and mouse handling -----------------------------------------------------
  // Committed annotations, the objects being drawn, ink lists, gesture and pointer flags.
  AnnotationState annotation;

  // Pointer tracking (no button held); points are main-view points, origin bottom-left.
  void mouseEntered(QPointF point);
  void mouseExited(QPointF point);
  void mouseMoved(QPointF point);
  // The primary button: press, drag step, release, each at the untruncated view point.
  void mouseDown(QPointF point);
  void mouseDragged(QPointF point);
  void mouseUp(QPointF point);
  // A gesture whose release never came (the window lost the mouse) ends as a release at the
  // last point would, so that no tool stays stuck.
  void mouseGestureLost();

  // Drawing services of the gestures, main thread only.
  void draw_myPaintingObj();
  void draw_AllPaintObjs();
  void draw_Clear_AllPaintObjsLayer();
  void draw_SmoothPen_Painting_withSpline();
  void draw_HighlighterPen_Painting_withSpline();
  void draw_DisappearingInk_DraggedPainting_withSpline();
  void draw_All_DisappearingInk_Painting_onDisappearInkLayer_withSpline();
  void draw_Clear_DisappearingInk_DisappearInkLayer();
  void draw_Eraser_Painting_andSaveObj(QPointF point, bool mouseDown, bool mouseDragged, bool mouseUp);

  // What annotations need of the view right now: sizes, scroll origin, orientation.
  ViewGeometry annotationViewGeometry() const;
  // The document point lies in the picture (minimum edges inside, maximum edges outside).
  bool isDocumentPointInPicture(Point2D documentPoint) const;
  PaintColor wellPaintColor() const;
  void setPointerCursor(PointerCursor cursor);

  // The main thread's stroke spline; the snapshot thread has its own.
  CatmullRomSpline m_StrokeSpline;
  CommittedLayerRedraw m_CommittedLayerRedraw;
  PaintingLayerReuse m_PaintingLayerReuse;
  PaintingLayerReuse m_DisappearInkLayerReuse;
  // The press of the pen gesture in progress began a smooth or highlighter stroke; a press
  // outside the picture did not, and then its drags and release add nothing.
  bool m_PenGestureHasStroke = false;
  // The primary button is down on this view; the last point it was seen at.
  bool m_IsMouseButtonHeld = false;
  QPointF m_LastButtonPoint;

 private:
  void pointerHitFlags(QPointF point, Point2D documentPoint, double canvasH);
  void drawEraserOutlineAt(Point2D documentPoint);
  void drawLivePenStroke(long asKind);
  void shapeMouseDown(Point2D pressPoint);
  void shapeMouseDragged(Point2D point);
  void shapeMouseUp();
  void penMouseDown(QPointF point, Point2D documentPoint);
  void penMouseDragged(QPointF point, Point2D documentPoint);
  void penMouseUp(QPointF point, Point2D documentPoint);
  void eraserMouseDown(QPointF point);
  void eraserMouseDragged(QPointF point, Point2D documentPoint);
  void eraserMouseUp(QPointF point);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 public:
  // End of annotation state and mouse handling ----------------------------------------------

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool hasAppeared_ = false;

 public:
  // Bottom bar and snapshot ------------------------------------------------------------------
  // Made by viewDidLoad once the widgets exist. Declared last so that they go first: a running
  // snapshot is waited for while everything it reads still exists.
  void setUpBottomBarAndSnapshot();
  std::unique_ptr<SnapshotController> m_SnapshotController;
  std::unique_ptr<BottomBarController> m_BottomBarController;
  // End of bottom bar and snapshot ------------------------------------------------------------
};
