// The main camera's frames: from the sample-buffer callback through the latest-frame slot and the
// render task to the preview on the main thread.
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "annotation/LayerScroll.h"
#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "camera/MyVideoFormat.h"
#include "camera/PipGeometry.h"
#include "camera/ViewCommands.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/media/DataOutput.h"
#include "platform/media/PixelBuffer.h"

using namespace platform::media;

void MainViewController::installFramePath() {
  m_SampleBufferDelegate.handler = [this](CaptureOutput& output, const std::shared_ptr<SampleBuffer>& sample) {
    captureOutput(output, sample);
  };
}

void MainViewController::captureOutput(CaptureOutput& output, const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  if (!sampleBuffer) {
    platform::systemLog("<* empty sample buffer *>");
    return;
  }
  if (GlobalVar::sharedInstance().nMainMode != 0) return;
  // The main thread replaces the output objects during a camera or format change; the queue an
  // output delivers on is made once, so it tells the outputs apart without reading those fields.
  const auto* dataOutput = dynamic_cast<const DataOutput*>(&output);
  const auto queue = dataOutput ? dataOutput->sampleBufferCallbackQueue() : nullptr;
  if (!queue) return;
  // Recording hand-off: the main camera's frames (as the latest composite picture) and the
  // microphone's buffers go to the recorder while it records.
  if (m_Recorder && writeState == WriteState_Recording) {
    if (queue == m_VideoDataOutputQueue_Visualizer) {
      std::lock_guard lock(m_Lock);
      if (m_Recorder->convert_CombineOutput_CIImage2CMSampleBufferRef(*sampleBuffer,
                                                                     ciImageV_StreamRotateMove_CombinePIP.get()))
        m_Recorder->appendVideoSampleBuffer(m_Recorder->m_writeVideoOutBuf);
    } else if (queue == m_AudioDataOutputQueue_Visualizer) {
      std::lock_guard lock(m_Lock);
      m_Recorder->appendAudioSampleBuffer(sampleBuffer);
    }
  }
  // End of recording hand-off
  if (queue == m_VideoDataOutputQueue_Visualizer)
    renderVideoSampleBuffer(sampleBuffer);
  else if (queue == m_VideoDataOutputQueue_VisualizerPIP)
    renderVideoSampleBuffer_VisualizerPIP(sampleBuffer);
}

void MainViewController::renderVideoSampleBuffer(const std::shared_ptr<SampleBuffer>& sampleBuffer) {
  const auto& image = sampleBuffer->imageBuffer();
  if (!image) return;
  auto copy = copyWithPixelBuffer(*image, m_CopyPool_Visualizer);
  if (!copy) return;
  std::lock_guard lock(m_Lock);
  outputPreviewPixelBuffer(std::move(copy));
}

std::shared_ptr<PixelBuffer> MainViewController::copyWithPixelBuffer(const PixelBuffer& pixelBuffer,
                                                                    std::unique_ptr<PixelBufferPool>& pool) {
  if (!pool || pool->width() != pixelBuffer.width() || pool->height() != pixelBuffer.height() ||
      pool->pixelFormat() != pixelBuffer.pixelFormatType())
    pool = std::make_unique<PixelBufferPool>(pixelBuffer.width(), pixelBuffer.height(), pixelBuffer.pixelFormatType());
  auto copy = pool->take();
  if (!copy) {
    platform::systemLog("RawBufferCopyWithPixelBuffer failed.");
    return nullptr;
  }
  const std::size_t rowBytes = std::min(pixelBuffer.bytesPerRow(), copy->bytesPerRow());
  if (rowBytes == pixelBuffer.bytesPerRow() && rowBytes == copy->bytesPerRow()) {
    std::memcpy(copy->baseAddress(), pixelBuffer.baseAddress(), rowBytes * pixelBuffer.height());
  } else {
    for (int y = 0; y < pixelBuffer.height(); ++y) std::memcpy(copy->row(y), pixelBuffer.row(y), rowBytes);
  }
  return copy;
}

void MainViewController::outputPreviewPixelBuffer(std::shared_ptr<PixelBuffer> pixelBuffer) {
  // A frame that no render task has taken yet is dropped here: only the newest one matters.
  m_currentPreviewPixelBuffer_Visualizer = std::move(pixelBuffer);
  invokeDelegateCallbackAsync_Visualizer([this] { func_RenderPreview_Visualizer(); });
}

void MainViewController::invokeDelegateCallbackAsync_Visualizer(std::function<void()> task) {
  if (m_PreviewRaw2NSImageQueue_Visualizer) m_PreviewRaw2NSImageQueue_Visualizer->async(std::move(task));
}

namespace {

// Applies the view changes made since the last rendered frame; true when this frame must do the
// first-render work.
bool detectFirstRender(MainViewController& view, GlobalVar& g) {
  const long rotate = g.indexOfSelectedRotate_Visualizer;
  if (rotate != g.indexOfSelectedRotate_Visualizer_backup) {
    g.indexOfSelectedRotate_Visualizer_backup = rotate;
    view.is1stRenderPreview = view.isSupportSWRotate_Visualizer.load();
  }
  const int clipW = view.nCurrent_ClipViewW_Visualizer, clipH = view.nCurrent_ClipViewH_Visualizer;
  if (clipW != view.nClipViewW_Visualizer_backup || clipH != view.nClipViewH_Visualizer_backup) {
    view.is1stRenderPreview = true;
    view.nClipViewW_Visualizer_backup = clipW;
    view.nClipViewH_Visualizer_backup = clipH;
  }
  const long status = g.nPreviewStatus_Visualizer;
  if (status != g.nPreviewStatus_Visualizer_backup) {
    g.nPreviewStatus_Visualizer_backup = status;
    view.is1stRenderPreview = true;
  }
  return view.is1stRenderPreview;
}

}  // namespace

void MainViewController::func_RenderPreview_Visualizer() {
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

  detectFirstRender(*this, g);

  if (!g.isEnable_FreezeLiveVideo_Visualizer) ciImageV_Stream = std::shared_ptr<const PixelBuffer>(frame);
  const std::shared_ptr<const PixelBuffer> picture = ciImageV_Stream;
  if (!picture) return;
  // Taken before the view state is read: a command that comes later (its state is changed
  // before the flag is raised) raises it again for the next frame, so no change loses its
  // first-render work to a frame drawn with the state before it.
  const bool firstRender = is1stRenderPreview.exchange(false);

  const long rotate = isSupportSWRotate_Visualizer ? g.indexOfSelectedRotate_Visualizer_backup.load() : 0;

  if (writeState == WriteState_Recording) {
    cv::Mat pip;
    if (isVisualizerPIP_ON && platform::intValue(g.strSettings_PIP_CaptureWithMerge_Current.get()) == 1)
      pip = ciImageVPIP_StreamResize;
    ciImageV_StreamRotateMove_CombinePIP = recorderPicture(
        matOverPixelBuffer(*picture), rotate, pip, platform::intValue(g.strSettings_PIP_MergePosition_Current.get()));
  }

  PreviewViewState state;
  state.rotateIndex = rotate;
  state.previewStatus = g.nPreviewStatus_Visualizer;
  state.storedZoom = g.fZoomValue_Visualizer;
  state.clipWidth = nCurrent_ClipViewW_Visualizer;
  state.clipHeight = nCurrent_ClipViewH_Visualizer;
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
      hidden_ProgressIndicator_Waiting();
      func_1stRenderPreview_1by1DisplayCenter();
    });
    if (g.nFuncExpandSelected == 1) rebuildCanvasLayers(canvas);
  }
}

void MainViewController::func_DisplayPreview_Visualizer() {
  if (ImageView_RenderPreview_Visualizer)
    ImageView_RenderPreview_Visualizer->setPicture(nsImage_RenderPreview_Visualizer);
}

void MainViewController::func_1stRenderPreview_1by1DisplayCenter() {
  if (!ImageView_RenderPreview_Visualizer || !ScrollView_RenderPreview_Visualizer) return;
  const CanvasGeometry canvas = ImageView_RenderPreview_Visualizer->picture().canvas;
  showCanvasOneToOne(ScrollView_RenderPreview_Visualizer, ScrollView_RenderPreview_Visualizer->viewport(),
                     ImageView_RenderPreview_Visualizer, canvas.width, canvas.height, nCurrent_ClipViewW_Visualizer,
                     nCurrent_ClipViewH_Visualizer);
}
