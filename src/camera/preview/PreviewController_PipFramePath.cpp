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
  const int mergeWidth = static_cast<int>(full.cols * scale), mergeHeight = static_cast<int>(full.rows * scale);
  // Area-averaged as the preview's own fit is: exact halvings, then one bilinear step, a tenth
  // of the plain area resize's CPU at a ratio that is not a whole number.
  cv::Mat merge;
  if (mergeWidth > 0 && mergeHeight > 0) m_PipScaler.scale(full, merge, cv::Size(mergeWidth, mergeHeight));
  ciImageVPIP_StreamResize = merge;

  // The floating view shows the frame scaled into its frame. That scale is made here, off the
  // main thread, so the view draws the picture as it is rather than smoothing the whole frame
  // down on the main thread for every frame. BGRA is Qt's RGB32 byte order.
  const ViewFrame place = pipViewFrame(nClipViewH_Visualizer_backup, m_Host.clipViewWidth(), m_Host.clipViewHeight(),
                                       full.cols, full.rows, 0, 0);
  const QSize shownSize = QSize(full.cols, full.rows).scaled(place.width, place.height, Qt::KeepAspectRatio);
  if (shownSize.isEmpty() || (shownSize.width() >= full.cols && shownSize.height() >= full.rows)) {
    auto* kept = new std::shared_ptr<const PixelBuffer>(stream);
    nsImage_VisualizerPIP = QImage(
        stream->baseAddress(), stream->width(), stream->height(), static_cast<qsizetype>(stream->bytesPerRow()),
        QImage::Format_RGB32, [](void* p) { delete static_cast<std::shared_ptr<const PixelBuffer>*>(p); }, kept);
  } else {
    auto* scaled = new cv::Mat;
    m_PipScaler.scale(full, *scaled, cv::Size(shownSize.width(), shownSize.height()));
    nsImage_VisualizerPIP = QImage(
        scaled->data, scaled->cols, scaled->rows, static_cast<qsizetype>(scaled->step[0]), QImage::Format_RGB32,
        [](void* p) { delete static_cast<cv::Mat*>(p); }, scaled);
  }
  platform::runOnMainSync([this] { func_DisplayPreview_VisualizerPIP(); });
}

void PreviewController::func_DisplayPreview_VisualizerPIP() {
  if (!m_Views.ImageView_VisualizerPIP) return;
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
