/*
 * Brings the shared main view to a known state for each test and plays the camera's part by
 * running the frame callback on the video output's own queue. The view and GlobalVar outlive a
 * test, so SetUp clears what is shown and configure sets clip view, format, mode and zoom afresh.
 * SetUp must run first, because the other methods work through the view pointer it fills. Each
 * delivery waits for the render queue, which lets a test check the picture straight afterwards.
 */
#include "camera/capture/CaptureController.h"
#include "camera/preview/FramePathFixture.h"
#include "camera/preview/PreviewController.h"
#include "workspace/layout/LayoutController.h"

#include "camera/capture/CaptureFlowFixture.h"

#include "annotation/layers/ImageLayers.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/media/DataOutput.h"
#include "platform/media/FourCC.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"

using namespace platform::media;

void FramePathFixture::SetUp() {
  view = &sharedMainView();
  view->preview().installFramePath();
  // The list is emptied before registering, so observers of an earlier test do not stay in it
  // beside the new ones.
  view->preview().m_ViewCommandObservers.clear();
  view->preview().registerViewCommandObservers();
  view->capture().m_VideoDataOutput_Visualizer = VideoDataOutput::create();
  // The queue given here matters beyond threading: captureOutput tells main frames from
  // picture-in-picture frames by the queue of the output that delivers them.
  view->capture().m_VideoDataOutput_Visualizer->setSampleBufferDelegate(&view->capture().m_SampleBufferDelegate,
                                                              view->capture().m_VideoDataOutputQueue_Visualizer);
  view->capture().m_VideoDataOutput_VisualizerPIP = VideoDataOutput::create();
  view->capture().m_VideoDataOutput_VisualizerPIP->setSampleBufferDelegate(&view->capture().m_SampleBufferDelegate,
                                                                 view->capture().m_VideoDataOutputQueue_VisualizerPIP);
  // What earlier tests left: no picture, no first-render work pending, no clip size seen.
  view->preview().ciImageV_Stream = nullptr;
  view->preview().ciImageVPIP_Stream = nullptr;
  view->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  view->preview().ciImageV_RenderPreviewCombineBlack = CanvasGeometry{};
  view->preview().rectRenderStream_Visualizer = CanvasRect{};
  // An empty layer has no columns or rows, so a layer of canvas size found later was made during
  // the running test.
  for (auto* layer : {&matAllPaintObjsLayer, &matPaintingObj, &matDisappearInk}) *layer = cv::Mat();
  view->preview().is1stRenderPreview = false;
  view->preview().nClipViewW_Visualizer_backup = 0;
  view->preview().nClipViewH_Visualizer_backup = 0;
  view->capture().isSupportSWRotate_Visualizer = false;
  scroll = view->layout().ScrollView_RenderPreview_Visualizer;
}

void FramePathFixture::TearDown() {
  // Render tasks still queued wait for the main thread; they are run out before the queues stop.
  waitForQueues(*view->capture().m_VideoDataOutputQueue_Visualizer, *view->capture().m_PreviewRaw2NSImageQueue_Visualizer);
  // Both queue pairs are drained before the handler is removed and the selected format and camera
  // are reset, since queued tasks may still use them.
  waitForQueues(*view->capture().m_VideoDataOutputQueue_VisualizerPIP, *view->capture().m_PreviewRaw2NSImageQueue_VisualizerPIP);
  view->preview().m_ViewCommandObservers.clear();
  view->capture().m_SampleBufferDelegate.handler = nullptr;
  view->hide();
  GlobalVar::sharedInstance().mySelectedVideoFormat_Visualizer = nullptr;
  GlobalVar::sharedInstance().mySelectedVideo_Visualizer = nullptr;
}

void FramePathFixture::configure(int clipWidth, int clipHeight, int formatWidth, int formatHeight) {
  GlobalVar& g = GlobalVar::sharedInstance();
  auto format = std::make_shared<MyVideoFormat>();
  format->width = formatWidth;
  format->height = formatHeight;
  g.mySelectedVideoFormat_Visualizer = format;
  g.nMainMode = 0;
  g.nFuncExpandSelected = 1;
  g.nPreviewStatus_Visualizer = 0;
  // The backups of status and rotation start at -1 while the current values are 0, so the two
  // differ when the first frame arrives.
  g.nPreviewStatus_Visualizer_backup = -1;
  g.indexOfSelectedRotate_Visualizer = 0;
  g.indexOfSelectedRotate_Visualizer_backup = -1;
  g.fZoomValue_Visualizer = 0.0f;
  g.isEnable_FreezeLiveVideo_Visualizer = false;
  view->layout().nCurrent_ClipViewW_Visualizer = clipWidth;
  view->layout().nCurrent_ClipViewH_Visualizer = clipHeight;
  // The preview scroll view fills the main view.
  view->resize(clipWidth, clipHeight);
  view->show();
}

std::shared_ptr<SampleBuffer> FramePathFixture::frame(int width, int height, cv::Scalar bgr) {
  auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
  // The Mat wraps the buffer's own memory with its row stride, so setTo fills the buffer directly
  // and no copy back is needed. Alpha is forced to 255 whatever the given colour holds.
  cv::Mat(height, width, CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow())
      .setTo(cv::Scalar(bgr[0], bgr[1], bgr[2], 255));
  return SampleBuffer::makeVideo(buffer, {});
}

void FramePathFixture::waitForQueues(platform::SerialQueue& input, platform::SerialQueue& render) {
  std::atomic<bool> done{false};
  // The marker goes through the input queue first and is put on the render queue from there, so it
  // lands behind the render tasks that earlier callbacks queued. The event loop has to turn
  // meanwhile, because render tasks wait for the main thread.
  input.async([&] { render.async([&] { done = true; }); });
  ASSERT_TRUE(runEventLoopUntil([&] { return done.load(); }));
}

void FramePathFixture::deliver(const std::shared_ptr<SampleBuffer>& sample) {
  // The sample is captured by value, so the task holds its own reference until the callback has
  // run.
  view->capture().m_VideoDataOutputQueue_Visualizer->async(
      [this, sample] { view->preview().captureOutput(*view->capture().m_VideoDataOutput_Visualizer, sample); });
  waitForQueues(*view->capture().m_VideoDataOutputQueue_Visualizer, *view->capture().m_PreviewRaw2NSImageQueue_Visualizer);
}

void FramePathFixture::deliverPip(const std::shared_ptr<SampleBuffer>& sample) {
  view->capture().m_VideoDataOutputQueue_VisualizerPIP->async(
      [this, sample] { view->preview().captureOutput(*view->capture().m_VideoDataOutput_VisualizerPIP, sample); });
  waitForQueues(*view->capture().m_VideoDataOutputQueue_VisualizerPIP, *view->capture().m_PreviewRaw2NSImageQueue_VisualizerPIP);
}

cv::Scalar FramePathFixture::shownColour() const {
  const QImage& image = view->layout().ImageView_RenderPreview_Visualizer->picture().image;
  if (image.isNull()) return cv::Scalar(-1, -1, -1);
  // QImage gives the pixel as RGB; the channels are put back in blue, green, red order so the
  // result compares directly with the colour handed to frame().
  const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
  return cv::Scalar(qBlue(pixel), qGreen(pixel), qRed(pixel));
}
