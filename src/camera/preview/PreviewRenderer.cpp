/*
 * Turns one frame and its view state into the fit, the drawn zoom, and a picture with its canvas.
 * The sizes are settled first, then the pixels pass through an optional scale and an optional
 * turn. The buffers and the scaler are members used without a lock, so calls on one renderer must
 * not overlap.
 */
#include "camera/preview/PreviewRenderer.h"

#include "camera/preview/FrameOrientation.h"
#include "platform/media/PixelBuffer.h"

cv::Mat matOverPixelBuffer(const platform::media::PixelBuffer& buffer) {
  // The cast only satisfies cv::Mat's constructor; writing through the matrix would change the
  // shared frame.
  return cv::Mat(buffer.height(), buffer.width(), CV_8UC4, const_cast<std::uint8_t*>(buffer.baseAddress()),
                 buffer.bytesPerRow());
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
  // A clip view without size makes the fit 0; the canvas is then returned without an image.
  if (tw <= 0 || th <= 0) return result;

  cv::Mat shown = source;
  if (tw < turned.width || th < turned.height) {
    // Scale first, in the frame's own orientation, then turn the smaller picture.
    const bool quarterTurn = turned.width != source.cols;
    // For a 1920 x 1080 frame at index 1 and zoom 0.5, tw x th is 540 x 960, so it is scaled to
    // 960 x 540 and then turned.
    const cv::Size scaledSize = quarterTurn ? cv::Size(th, tw) : cv::Size(tw, th);
    cv::Mat& scaled = scaledPool_.freeBuffer();
    downscaler_.scale(source, scaled, scaledSize);
    shown = scaled;
  }
  if (state.rotateIndex >= 1 && state.rotateIndex <= 5) {
    cv::Mat& turnedBuffer = turnedPool_.freeBuffer();
    orientFrame(shown, state.rotateIndex, turnedBuffer);
    shown = turnedBuffer;
  }
  // Equal data pointers mean neither step ran, so the image lies over the frame's own bytes and
  // needs the frame, not the matrix, as owner.
  if (shown.data == source.data)
    result.picture.image = imageOver(shown, frame);
  else
    result.picture.image = imageOver(shown, shown);
  return result;
}
