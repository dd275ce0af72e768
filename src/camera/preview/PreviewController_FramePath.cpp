// The main camera's frames: from the sample-buffer callback through the latest-frame slot and the
// render task to the preview on the main thread.
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/overlays/OverlayController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PipGeometry.h"
#include "camera/preview/PreviewController.h"
#include "camera/preview/ViewCommands.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/media/DataOutput.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"

using namespace platform::media;

void PreviewController::installFramePath() {
  m_Capture.setSampleBufferHandler([this](CaptureOutput& output, const std::shared_ptr<SampleBuffer>& sample) {
    captureOutput(output, sample);
  });
}

void PreviewController::captureOutput(CaptureOutput& output, const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  if (!sampleBuffer) {
    platform::systemLog("<* empty sample buffer *>");
    return;
  }
  if (GlobalVar::sharedInstance().nMainMode != 0) return;
  const auto* dataOutput = dynamic_cast<const DataOutput*>(&output);
  const std::shared_ptr<platform::SerialQueue> queue = dataOutput ? dataOutput->sampleBufferCallbackQueue() : nullptr;
  const CaptureController::SampleSource source = m_Capture.sampleSourceOf(queue.get());
  if (source == CaptureController::SampleSource::None) return;
  // Recording hand-off: the main camera's frames (as the latest composite picture) and the
  // microphone's buffers go to the recorder while it records, and those captured before a
  // stop also after it.
  if (m_Recorder && m_Recorder->isTakingSamples()) {
    if (source == CaptureController::SampleSource::MainVideo) {
      std::lock_guard lock(m_Lock);
      if (m_Recorder->convert_CombineOutput_CIImage2CMSampleBufferRef(*sampleBuffer,
                                                                     ciImageV_StreamRotateMove_CombinePIP.get()))
        m_Recorder->appendVideoSampleBuffer(m_Recorder->m_writeVideoOutBuf);
    } else if (source == CaptureController::SampleSource::MainAudio) {
      std::lock_guard lock(m_Lock);
      m_Recorder->appendAudioSampleBuffer(sampleBuffer);
    }
  }
  // End of recording hand-off
  if (source == CaptureController::SampleSource::MainVideo)
    renderVideoSampleBuffer(sampleBuffer);
  else if (source == CaptureController::SampleSource::PipVideo)
    renderVideoSampleBuffer_VisualizerPIP(sampleBuffer);
}

void PreviewController::renderVideoSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  // The frame is handed on, not copied: the capture fills a buffer from its pool only while
  // nobody else holds it, and nothing on the way to the screen writes a frame, so the
  // references kept here (slot, shown picture, freeze) are what hold it back from the camera.
  std::shared_ptr<PixelBuffer> image = sampleBuffer->imageBuffer();
  if (!image) return;
  std::lock_guard lock(m_Lock);
  outputPreviewPixelBuffer(std::move(image));
}

void PreviewController::outputPreviewPixelBuffer(std::shared_ptr<PixelBuffer> pixelBuffer) {
  // A frame that no render task has taken yet is dropped here: only the newest one matters.
  m_currentPreviewPixelBuffer_Visualizer = std::move(pixelBuffer);
  invokeDelegateCallbackAsync_Visualizer([this] { func_RenderPreview_Visualizer(); });
}

void PreviewController::invokeDelegateCallbackAsync_Visualizer(std::function<void()> task) {
  if (platform::SerialQueue* queue = m_Capture.previewQueue_Visualizer()) queue->async(std::move(task));
}

void PreviewController::detectFirstRender() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const long rotate = g.indexOfSelectedRotate_Visualizer;
  if (rotate != g.indexOfSelectedRotate_Visualizer_backup) {
    g.indexOfSelectedRotate_Visualizer_backup = rotate;
    is1stRenderPreview = m_Capture.isSupportSWRotate_Visualizer.load();
  }
  const int clipW = m_Host.clipViewWidth(), clipH = m_Host.clipViewHeight();
  if (clipW != nClipViewW_Visualizer_backup || clipH != nClipViewH_Visualizer_backup) {
    is1stRenderPreview = true;
    nClipViewW_Visualizer_backup = clipW;
    nClipViewH_Visualizer_backup = clipH;
  }
  const long status = g.nPreviewStatus_Visualizer;
  if (status != g.nPreviewStatus_Visualizer_backup) {
    g.nPreviewStatus_Visualizer_backup = status;
    is1stRenderPreview = true;
  }
}

void PreviewController::func_RenderPreview_Visualizer() {
  std::shared_ptr<PixelBuffer> frame;
  {
    std::lock_guard lock(m_Lock);
    frame = std::move(m_currentPreviewPixelBuffer_Visualizer);
    m_currentPreviewPixelBuffer_Visualizer.reset();
  }
  if (!frame) return;

  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideoFormat> format = g.mySelectedVideoFormat_Visualizer;
  if (!format || frame->width() != format->width || frame->height() != format->height) return;

  detectFirstRender();

  if (!g.isEnable_FreezeLiveVideo_Visualizer) ciImageV_Stream = std::shared_ptr<const PixelBuffer>(frame);
  const std::shared_ptr<const PixelBuffer> picture = ciImageV_Stream;
  if (!picture) return;
  // Taken before the view state is read: a command that comes later (its state is changed
  // before the flag is raised) raises it again for the next frame, so no change loses its
  // first-render work to a frame drawn with the state before it.
  const bool firstRender = is1stRenderPreview.exchange(false);

  const long rotate = m_Capture.isSupportSWRotate_Visualizer ? g.indexOfSelectedRotate_Visualizer_backup.load() : 0;

  if (m_Capture.writeState == CaptureController::WriteState_Recording) {
    cv::Mat pip;
    if (m_Capture.isVisualizerPIP_ON && platform::intValue(g.strSettings_PIP_CaptureWithMerge_Current.get()) == 1)
      pip = ciImageVPIP_StreamResize;
    ciImageV_StreamRotateMove_CombinePIP = m_RecorderPictures.make(
        picture, rotate, pip, platform::intValue(g.strSettings_PIP_MergePosition_Current.get()));
  } else {
    m_RecorderPictures.release();
  }

  PreviewViewState state;
  state.rotateIndex = rotate;
  state.previewStatus = g.nPreviewStatus_Visualizer;
  state.storedZoom = g.fZoomValue_Visualizer;
  state.clipWidth = m_Host.clipViewWidth();
  state.clipHeight = m_Host.clipViewHeight();
  PreviewFrameResult rendered = m_PreviewRenderer.render(picture, state);
  g.fFitValue_Visualizer = rendered.fit;
  storeDrawnZoom(g.fZoomValue_Visualizer, state.storedZoom, rendered.zoom);

  const CanvasGeometry canvas = rendered.picture.canvas;
  ciImageV_RenderPreviewCombineBlack = canvas;
  rectRenderStream_Visualizer = canvas.picture;
  nsImage_RenderPreview_Visualizer = std::move(rendered.picture);
  platform::runOnMainSync([this] { func_DisplayPreview_Visualizer(); });

  if (firstRender) {
    platform::runOnMainSync([this] {
      m_Host.hidden_ProgressIndicator_Waiting();
      func_1stRenderPreview_1by1DisplayCenter();
    });
    if (g.nFuncExpandSelected == 1) m_Drawing.rebuildCanvasLayers(canvas.width, canvas.height);
    // The overlay stands over the clip view, not the canvas: it follows the clip view's new size.
    if (m_Drawing.overlays && (g.isLSideSelected_Mask.load() || g.isLSideSelected_Highlight.load()))
      platform::runOnMainSync([this, &g] {
        if (g.isLSideSelected_Mask.load()) m_Drawing.overlays->update_MaskDisplay();
        if (g.isLSideSelected_Highlight.load()) m_Drawing.overlays->update_HighlightDisplay();
      });
  }
}

void PreviewController::func_DisplayPreview_Visualizer() {
  // A picture rendered before its camera was lost is not shown after the loss.
  if (GlobalVar::sharedInstance().isAVCaptureSessionErrorKey) return;
  if (m_Views.ImageView_RenderPreview_Visualizer)
    m_Views.ImageView_RenderPreview_Visualizer->setPicture(nsImage_RenderPreview_Visualizer);
}

void PreviewController::showNoPicture() {
  if (m_Views.ImageView_RenderPreview_Visualizer) {
    // The canvas keeps its size and place; only the picture goes.
    PreviewPicture none;
    none.canvas = m_Views.ImageView_RenderPreview_Visualizer->picture().canvas;
    m_Views.ImageView_RenderPreview_Visualizer->setPicture(std::move(none));
  }
  if (m_Views.ImageView_VisualizerPIP) m_Views.ImageView_VisualizerPIP->setImage(platform::Image());
}

void PreviewController::func_1stRenderPreview_1by1DisplayCenter() {
  if (!m_Views.ImageView_RenderPreview_Visualizer || !m_Views.ScrollView_RenderPreview_Visualizer) return;
  const CanvasGeometry canvas = m_Views.ImageView_RenderPreview_Visualizer->picture().canvas;
  showCanvasOneToOne(m_Views.ScrollView_RenderPreview_Visualizer, m_Views.ScrollView_RenderPreview_Visualizer->viewport(),
                     m_Views.ImageView_RenderPreview_Visualizer, canvas.width, canvas.height, m_Host.clipViewWidth(),
                     m_Host.clipViewHeight());
}
