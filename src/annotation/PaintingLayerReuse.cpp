/*
 * Clears and converts a layer only where it was drawn. clearForDrawing wipes the last drawing's
 * area and comes first, since it resets that area; drewWithin then reports the new drawing, and
 * image hands over the wiped and drawn areas together. splineStrokeBounds supplies a rectangle
 * around a stroke.
 */
#include "annotation/PaintingLayerReuse.h"

#include <algorithm>
#include <limits>

#include "annotation/CanvasLayer.h"

void PaintingLayerReuse::clearForDrawing(cv::Mat& layer, cv::Size canvasSize) {
  const bool reusable = !given_.empty() && layer.data == given_.data &&
                        layer.size() == canvasSize && layer.type() == CV_8UC4;
  if (reusable) {
    const cv::Rect area = dirty_ & cv::Rect(cv::Point(0, 0), canvasSize);
    if (!area.empty()) layer(area).setTo(cv::Scalar::all(0));
    changedSinceImage_ |= area;
  } else {
    layer = makeCanvasLayer(canvasSize.width, canvasSize.height);
    // Sharing the pixels keeps their buffer allocated, so no other layer can turn up at the same
    // address and pass for this one.
    given_ = layer.empty() ? cv::Mat() : layer;
  }
  dirty_ = cv::Rect();
}

void PaintingLayerReuse::drewWithin(cv::Rect area) {
  dirty_ |= area;
  changedSinceImage_ |= area;
}

QImage PaintingLayerReuse::image(const cv::Mat& layer) {
  // A layer this did not hand out is copied whole by shown_, whatever it is told.
  const cv::Rect changed = changedSinceImage_;
  changedSinceImage_ = cv::Rect();
  return shown_.update(layer, changed);
}

cv::Rect splineStrokeBounds(const CatmullRomSpline& spline, int segments, int thickness) {
  if (spline.size() == 0) return {};
  int minX = std::numeric_limits<int>::max(), minY = minX;
  int maxX = std::numeric_limits<int>::min(), maxY = maxX;
  auto include = [&](int x, int y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  };
  int x = 0, y = 0;
  splineGetPoint(spline, 0, x, y);
  include(x, y);
  for (int i = 0; i < segments; ++i) {
    splineInterpolate(spline, x, y, static_cast<float>(i) / static_cast<float>(segments));
    include(x, y);
  }
  // Half the line width, plus the anti-aliased fringe and the round caps' rounding.
  const int margin = std::max(thickness, 1) / 2 + 3;
  // The far corner is exclusive, hence the extra 1: thickness 5 gives margin 5, so a lone point at
  // x 10 covers 5 to 15.
  return cv::Rect(cv::Point(minX - margin, minY - margin), cv::Point(maxX + margin + 1, maxY + margin + 1));
}
