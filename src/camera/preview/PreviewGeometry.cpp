/*
 * Works out how large the turned frame is drawn and where it lies on its canvas. The renderer
 * takes the turned sides first, derives the fit and the largest zoom from them, lets effectiveZoom
 * choose, and builds the canvas from the scaled size. Nothing is kept between calls.
 */
#include "camera/preview/PreviewGeometry.h"

#include <algorithm>
#include <cmath>

PictureSize orientedSize(int width, int height, long rotateIndex) {
  if (rotateIndex == 1 || rotateIndex == 3) return {height, width};
  return {width, height};
}

float fitValue(int clipWidth, int clipHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1.0f;
  const float byWidth = static_cast<float>(clipWidth) / static_cast<float>(pictureWidth);
  const float byHeight = static_cast<float>(clipHeight) / static_cast<float>(pictureHeight);
  return std::min(byWidth, byHeight);
}

float largestZoomWithinCanvasBudget(int clipWidth, int clipHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 6.0f;
  const double wc = clipWidth, hc = clipHeight, w0 = pictureWidth, h0 = pictureHeight;
  double largest = std::min((kMaxCanvasSide - wc) / w0, (kMaxCanvasSide - hc) / h0);
  // (Wc + z W0)(Hc + z H0) <= budget, solved for z.
  const double a = w0 * h0, b = wc * h0 + hc * w0, c = wc * hc - kMaxCanvasPixels;
  // The positive root, as c is negative while the clip view alone is within the budget. With clip
  // view and picture both 1000 x 1000 it is 7.192, below the side limit of 15.384.
  const double root = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
  largest = std::min(largest, root);
  return static_cast<float>(std::max(largest, 0.0));
}

float effectiveZoom(long previewStatus, float storedZoom, float fit, float largestZoom) {
  if (previewStatus == PreviewStatus_Fit) return fit;
  if (previewStatus == PreviewStatus_1by1) return 1.0f;
  float zoom = storedZoom;
  const float ceiling = std::min(6.0f, largestZoom);
  // The ceiling comes before the floor, so the floor wins where they conflict. A stored 0.2 with
  // fit 0.5 becomes 0.5.
  if (zoom >= ceiling) zoom = ceiling;
  if (fit > 1.0f) {
    if (zoom < 1.0f) zoom = 1.0f;
  } else if (zoom < fit) {
    zoom = fit;
  }
  return zoom;
}

CanvasGeometry canvasFor(int clipWidth, int clipHeight, double pictureWidth, double pictureHeight) {
  const int tw = static_cast<int>(pictureWidth);
  const int th = static_cast<int>(pictureHeight);
  CanvasGeometry canvas;
  canvas.width = clipWidth + tw;
  canvas.height = clipHeight + th;
  // Only the canvas size is truncated: clip width 801 and picture width 640.5 give canvas width
  // 1441, x 400 and picture width 640.5.
  canvas.picture = {static_cast<double>(clipWidth / 2), static_cast<double>(clipHeight / 2), pictureWidth,
                    pictureHeight};
  return canvas;
}
