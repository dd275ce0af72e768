// The PIP camera's frames: the same road as the main camera's up to its own render task, which
// keeps the full frame and a copy scaled for merging, and shows the frame, scaled to fit, in the
// floating PIP view.
#include "annotation/drawing/DrawingController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PipGeometry.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/MainThread.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"

using namespace platform::media;

void PreviewController::renderVideoSampleBuffer_VisualizerPIP(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  // Handed on, not copied, as the main camera's frames are.
  std::shared_ptr<PixelBuffer> image = sampleBuffer->imageBuffer();
  if (!image) return;
  std::lock_guard lock(m_Lock);
  outputPreviewPixelBuffer_VisualizerPIP(std::move(image));
}

void PreviewController::outputPreviewPixelBuffer_VisualizerPIP(std::shared_ptr<PixelBuffer> pixelBuffer) {
  m_currentPreviewPixelBuffer_VisualizerPIP = std::move(pixelBuffer);
  invokeDelegateCallbackAsync_VisualizerPIP([this] { func_RenderPreview_VisualizerPIP(); });
}

void PreviewController::invokeDelegateCallbackAsync_VisualizerPIP(std::function<void()> task) {
  if (platform::SerialQueue* queue = m_Capture.previewQueue_VisualizerPIP()) queue->async(std::move(task));
}

void PreviewController::func_RenderPreview_VisualizerPIP() {
  std::shared_ptr<PixelBuffer> frame;
  {
    std::lock_guard lock(m_Lock);
    frame = std::move(m_currentPreviewPixelBuffer_VisualizerPIP);
    m_currentPreviewPixelBuffer_VisualizerPIP.reset();
  }
  if (!frame) return;
  const std::shared_ptr<const PixelBuffer> stream = frame;
  ciImageVPIP_Stream = stream;

  const std::shared_ptr<MyVideoFormat> mainFormat = GlobalVar::sharedInstance().mySelectedVideoFormat_Visualizer;
  const cv::Mat full = matOverPixelBuffer(*stream);
  const float scale = pipMergeScale(mainFormat ? mainFormat->height : 0, full.cols, full.rows);
  const cv::Size mergeSize(static_cast<int>(full.cols * scale), static_cast<int>(full.rows * scale));
  // The floating view shows the frame scaled into its frame. That scale is made here, off the
  // main thread, so the view draws the picture as it is rather than smoothing the whole frame
  // down on the main thread for every frame.
  const ViewFrame place = pipViewFrame(nClipViewH_Visualizer_backup, m_Host.clipViewWidth(), m_Host.clipViewHeight(),
                                       full.cols, full.rows, 0, 0);
  const QSize shownSize = QSize(full.cols, full.rows).scaled(place.width, place.height, Qt::KeepAspectRatio);
  const bool shownWhole = shownSize.isEmpty() || (shownSize.width() >= full.cols && shownSize.height() >= full.rows);

  // Both are area-averaged as the preview's own fit is (exact halvings, then one bilinear
  // step, a tenth of the plain area resize's CPU at a ratio that is not a whole number), from
  // one pass of halvings, into buffers that the readers have let go of.
  cv::Mat* merge = mergeSize.area() > 0 ? &m_PipMergeBuffers.freeBuffer() : nullptr;
  cv::Mat* shown = shownWhole ? nullptr : &m_PipShownBuffers.freeBuffer();
  std::vector<FrameDownscaler::Target> targets;
  if (merge) targets.push_back({merge, mergeSize});
  if (shown) targets.push_back({shown, cv::Size(shownSize.width(), shownSize.height())});
  if (!targets.empty()) m_PipScaler.scale(full, std::move(targets));
  ciImageVPIP_StreamResize = merge ? *merge : cv::Mat();
  nsImage_VisualizerPIP = shown ? imageOver(*shown, *shown) : imageOver(full, stream);
  platform::runOnMainSync([this] { func_DisplayPreview_VisualizerPIP(); });
}

void PreviewController::func_DisplayPreview_VisualizerPIP() {
  if (!m_Views.ImageView_VisualizerPIP || GlobalVar::sharedInstance().isAVCaptureSessionErrorKey) return;
  const std::shared_ptr<const PixelBuffer> stream = ciImageVPIP_Stream;
  if (!stream) return;
  const platform::ViewRect current = platform::frameOf(m_Views.ImageView_VisualizerPIP);
  const ViewFrame frame = pipViewFrame(nClipViewH_Visualizer_backup, m_Host.clipViewWidth(),
                                       m_Host.clipViewHeight(), stream->width(), stream->height(),
                                       static_cast<int>(current.x), static_cast<int>(current.y));
  platform::setFrame(m_Views.ImageView_VisualizerPIP, {static_cast<double>(frame.x), static_cast<double>(frame.y),
                                               static_cast<double>(frame.width), static_cast<double>(frame.height)});
  m_Views.ImageView_VisualizerPIP->setImage(platform::Image(nsImage_VisualizerPIP.get()));
}
