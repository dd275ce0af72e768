#include "camera/preview/PreviewRenderer.h"

#include "camera/preview/FrameOrientation.h"
#include "platform/media/PixelBuffer.h"

namespace {

// A QImage over the bytes of m that keeps them alive through owner until the image goes.
template <class Owner>
QImage imageOver(const cv::Mat& m, Owner owner) {
  auto* kept = new Owner(std::move(owner));
  return QImage(
      m.data, m.cols, m.rows, static_cast<qsizetype>(m.step[0]), QImage::Format_RGB32,
      [](void* p) { delete static_cast<Owner*>(p); }, kept);
}

// Buffers kept for reuse; more are made only while the view still shows older ones.
constexpr std::size_t kPoolSize = 3;

}  // namespace

cv::Mat matOverPixelBuffer(const platform::media::PixelBuffer& buffer) {
  return cv::Mat(buffer.height(), buffer.width(), CV_8UC4, const_cast<std::uint8_t*>(buffer.baseAddress()),
                 buffer.bytesPerRow());
}

cv::Mat& PreviewRenderer::freeBuffer(std::vector<cv::Mat>& pool) {
  // The main thread drops its references when it releases a picture; the count is read with
  // the same atomic operation that changes it.
  for (cv::Mat& m : pool)
    if (m.u == nullptr || CV_XADD(&m.u->refcount, 0) == 1) return m;
  if (pool.size() >= kPoolSize) pool.erase(pool.begin());
  pool.emplace_back();
  return pool.back();
}

PreviewFrameResult PreviewRenderer::render(const std::shared_ptr<const platform::media::PixelBuffer>& frame,
                                           const PreviewViewState& state) {
  PreviewFrameResult result;
  const cv::Mat source = matOverPixelBuffer(*frame);
  const PictureSize turned = orientedSize(source.cols, source.rows, state.rotateIndex);
  result.fit = fitValue(state.clipWidth, state.clipHeight, turned.width, turned.height);
  const float largest =
      largestZoomWithinCanvasBudget(state.clipWidth, state.clipHeight, turned.width, turned.height);
  result.zoom = effectiveZoom(state.previewStatus, state.storedZoom, result.fit, largest);
  // The picture's size is kept in double precision, as the annotation code measures it.
  const double w = static_cast<double>(turned.width) * result.zoom;
  const double h = static_cast<double>(turned.height) * result.zoom;
  result.picture.canvas = canvasFor(state.clipWidth, state.clipHeight, w, h);

  const int tw = static_cast<int>(w), th = static_cast<int>(h);
  if (tw <= 0 || th <= 0) return result;

  cv::Mat shown = source;
  if (tw < turned.width || th < turned.height) {
    // Scale first, in the frame's own orientation, then turn the smaller picture.
    const bool quarterTurn = turned.width != source.cols;
    const cv::Size scaledSize = quarterTurn ? cv::Size(th, tw) : cv::Size(tw, th);
    cv::Mat& scaled = freeBuffer(scaledPool_);
    downscaler_.scale(source, scaled, scaledSize);
    shown = scaled;
  }
  if (state.rotateIndex >= 1 && state.rotateIndex <= 5) {
    cv::Mat& turnedBuffer = freeBuffer(turnedPool_);
    orientFrame(shown, state.rotateIndex, turnedBuffer);
    shown = turnedBuffer;
  }
  if (shown.data == source.data)
    result.picture.image = imageOver(shown, frame);
  else
    result.picture.image = imageOver(shown, shown);
  return result;
}
