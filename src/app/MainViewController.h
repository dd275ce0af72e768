#pragma once
#include <QWidget>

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

// The main window's content. One class whose members belong to every subsystem; each
// subsystem defines its members in its own folder.
class MainViewController : public QWidget {
  Q_OBJECT
 public:
  explicit MainViewController(QWidget* parent = nullptr);

  // Start-up of the main view, on the main thread, while the start-up segue waits.
  void viewDidLoad();

  // Copies the settings tree into the GlobalVar mirror.
  void getSettingsPlist_ToGlobalVar();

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
  // starts (tell the outputs apart by the output object). Without a handler samples are dropped.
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
  std::atomic<bool> isSupportSWRotate_Visualizer{false};  // written by capture start
  std::atomic<bool> isVisualizerPIP_ON{false};            // written by the PIP button
  std::atomic<int> writeState{0};                         // written by the recorder
  // The preview clip view's size in whole points, stored after each settled resize.
  std::atomic<int> nCurrent_ClipViewW_Visualizer{0};
  std::atomic<int> nCurrent_ClipViewH_Visualizer{0};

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

  // The preview's document view, made with the view; the scroll view shows it one pixel per point.
  PreviewCanvasView* ImageView_RenderPreview_Visualizer = nullptr;
  QScrollArea* ScrollView_RenderPreview_Visualizer = nullptr;
  QWidget* ImageView_VisualizerPIP = nullptr;
  platform::ObserverSet m_ViewCommandObservers;
  // End of frame path and preview -----------------------------------------------------------
};
