#pragma once
// Owns: the main and PIP frame paths and the frames they keep, the camera menu's view commands, the shown picture's geometry.
// Threads: render tasks on the preview queues; slots under m_Lock; Guarded images from any thread; widgets on the main thread.
#include <QImage>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>

#include "annotation/model/Point2D.h"
#include "annotation/model/ViewGeometry.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/FrameScaling.h"
#include "camera/preview/PictureBuffers.h"
#include "camera/preview/PreviewGeometry.h"
#include "camera/preview/PreviewHost.h"
#include "camera/preview/PreviewRenderer.h"
#include "camera/preview/RecorderPicture.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/PixelBuffer.h"

class CaptureController;
class DrawingController;
class MovieRecorder;
class QScrollArea;
namespace platform {
class ImageView;
namespace media {
class CaptureOutput;
class SampleBuffer;
}  // namespace media
}  // namespace platform

// The views the frame paths show into; the widget tree owns them.
struct PreviewViews {
  PreviewCanvasView* ImageView_RenderPreview_Visualizer = nullptr;
  QScrollArea* ScrollView_RenderPreview_Visualizer = nullptr;
  platform::ImageView* ImageView_VisualizerPIP = nullptr;
};

class PreviewController {
 public:
  PreviewController(CaptureController& capture, DrawingController& drawing, PreviewViews views, PreviewHost& host);
  ~PreviewController();
  PreviewController(const PreviewController&) = delete;
  PreviewController& operator=(const PreviewController&) = delete;

  // The black picture the frame path draws the canvas on.
  QImage ciImageV_Black640x480;

  // ---- Frame path ----
  // Makes captureOutput the capture's sample-buffer handler; once, before the first session starts.
  void installFramePath();
  // The delegate callback of the three data outputs, on the output's queue.
  void captureOutput(platform::media::CaptureOutput& output,
                     const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void renderVideoSampleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void outputPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> pixelBuffer);  // lock held
  void invokeDelegateCallbackAsync_Visualizer(std::function<void()> task);
  void func_RenderPreview_Visualizer();  // render task, on the preview queue
  void func_DisplayPreview_Visualizer();  // main thread
  // The camera is gone: the view shows no picture (black) and the PIP view none, and pictures of
  // the lost capture still on their way are not shown, until capture starts again. Main thread.
  void showNoPicture();
  // Sizes the canvas view and centres it; the scroll view keeps its clip view at its origin.
  void func_1stRenderPreview_1by1DisplayCenter();  // main thread

  void renderVideoSampleBuffer_VisualizerPIP(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void outputPreviewPixelBuffer_VisualizerPIP(std::shared_ptr<platform::media::PixelBuffer> pixelBuffer);
  void invokeDelegateCallbackAsync_VisualizerPIP(std::function<void()> task);
  void func_RenderPreview_VisualizerPIP();  // render task, on the PIP preview queue
  void func_DisplayPreview_VisualizerPIP();  // main thread

  // The recorder the frame path hands the main camera's frames and the microphone's buffers to
  // while it records; set by the owner once, before the first session starts, and outliving the
  // frame path's queues.
  void setRecorder(MovieRecorder* recorder) { m_Recorder = recorder; }

  // ---- Camera-menu view commands; the observers live as long as the controller ----
  void registerViewCommandObservers();
  void notify_MenuV_1by1(const platform::Notification& notification);
  void notify_MenuV_Fit(const platform::Notification& notification);
  void notify_MenuV_ZoomIn(const platform::Notification& notification);
  void notify_MenuV_ZoomOut(const platform::Notification& notification);
  void notify_MenuV_Freeze(const platform::Notification& notification);
  void func_MenuV_1by1();
  void func_MenuV_Fit();
  platform::ObserverSet m_ViewCommandObservers;

  // ---- What annotations read of the shown picture ----
  // Sizes, scroll origin and orientation right now.
  ViewGeometry annotationViewGeometry() const;
  // The document point lies in the picture (minimum edges inside, maximum edges outside).
  bool isDocumentPointInPicture(Point2D documentPoint) const;

  // The lock of the frame paths: the two latest-frame slots and the queueing of their render
  // tasks, and the hand-off to the movie writer. The main thread never takes it, and a render
  // task never holds it while it waits for the main thread.
  std::recursive_mutex m_Lock;
  std::shared_ptr<platform::media::PixelBuffer> m_currentPreviewPixelBuffer_Visualizer;  // guarded by m_Lock
  std::shared_ptr<platform::media::PixelBuffer> m_currentPreviewPixelBuffer_VisualizerPIP;  // guarded by m_Lock

  // View state read by the render tasks while the main thread and the menu handlers write it.
  std::atomic<bool> is1stRenderPreview{false};
  std::atomic<int> nClipViewW_Visualizer_backup{0};
  std::atomic<int> nClipViewH_Visualizer_backup{0};

  // Images of the frame path, each replaced whole under its own lock (read by the snapshot
  // thread, the recorder and the pointer code). Pixel buffers are not changed once published.
  platform::Guarded<std::shared_ptr<const platform::media::PixelBuffer>> ciImageV_Stream;  // kept while frozen
  // BGRA; made while recording (the frame itself when there is nothing to turn or merge).
  platform::Guarded<std::shared_ptr<const platform::media::PixelBuffer>> ciImageV_StreamRotateMove_CombinePIP;
  // The canvas of the last rendered frame: its size is the extent the canvas layers take, and
  // its picture rectangle (origin bottom-left) is rectRenderStream_Visualizer, whose size is the
  // extent of the scaled picture. Zero before the first frame.
  platform::Guarded<CanvasGeometry> ciImageV_RenderPreviewCombineBlack;
  platform::Guarded<CanvasRect> rectRenderStream_Visualizer;
  platform::Guarded<PreviewPicture> nsImage_RenderPreview_Visualizer;
  platform::Guarded<std::shared_ptr<const platform::media::PixelBuffer>> ciImageVPIP_Stream;
  platform::Guarded<cv::Mat> ciImageVPIP_StreamResize;  // BGRA, a quarter of the main height
  platform::Guarded<QImage> nsImage_VisualizerPIP;  // the frame scaled to fit the floating view

 private:
  // Applies the view changes made since the last rendered frame.
  void detectFirstRender();

  CaptureController& m_Capture;
  DrawingController& m_Drawing;
  const PreviewViews m_Views;
  PreviewHost& m_Host;
  MovieRecorder* m_Recorder = nullptr;
  // Owned by the render task (preview queue only).
  PreviewRenderer m_PreviewRenderer;
  RecorderPictureMaker m_RecorderPictures;
  // Owned by the PIP render task (PIP preview queue only): the scaling of its merge copy and
  // shown picture, and the buffers they are made in.
  FrameDownscaler m_PipScaler;
  PictureBuffers m_PipMergeBuffers;
  PictureBuffers m_PipShownBuffers;
};
