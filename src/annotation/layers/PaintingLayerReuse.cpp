#include "annotation/layers/PaintingLayerReuse.h"

#include <algorithm>
#include <limits>

#include "annotation/layers/CanvasLayer.h"

void PaintingLayerReuse::clearForDrawing(cv::Mat& layer, cv::Size canvasSize) {
  const bool reusable = !given_.empty() && layer.data == given_.data &&
                        layer.size() == canvasSize && layer.type() == CV_8UC4;
  if (reusable) {
    for (const cv::Rect& area : dirty_.rects(canvasSize)) layer(area).setTo(cv::Scalar::all(0));
    changedSinceImage_.add(dirty_);
  } else {
    layer = makeCanvasLayer(canvasSize.width, canvasSize.height);
    given_ = layer.empty() ? cv::Mat() : layer;
  }
  dirty_.clear();
}

void PaintingLayerReuse::drewWithin(const LayerRegion& area) {
  dirty_.add(area);
  changedSinceImage_.add(area);
}

QImage PaintingLayerReuse::image(const cv::Mat& layer) {
  // A layer this did not hand out is copied whole by shown_, whatever it is told.
  const QImage image = shown_.update(layer, changedSinceImage_);
  changedSinceImage_.clear();
  return image;
}

namespace {

// Half the line width, plus the anti-aliased fringe and the round caps' rounding.
int strokeMargin(int thickness) { return std::max(thickness, 1) / 2 + 3; }

}  // namespace

LayerRegion splineStrokeArea(const CatmullRomSpline& spline, int segments, int thickness) {
  LayerRegion area;
  if (spline.size() == 0) return area;
  const int margin = strokeMargin(thickness);
  const cv::Size square(2 * margin + 1, 2 * margin + 1);
  cv::Point p;
  splineGetPoint(spline, 0, p.x, p.y);
  area.add(cv::Rect(p - cv::Point(margin, margin), square));
  cv::Point last = p;
  for (int i = 0; i < segments; ++i) {
    splineInterpolate(spline, p.x, p.y, static_cast<float>(i) / static_cast<float>(segments));
    if (p == last) continue;
    // A segment lies within the box of its two ends, widened by the margin.
    const cv::Rect ends = cv::Rect(p, last) | cv::Rect(p, cv::Size(1, 1)) | cv::Rect(last, cv::Size(1, 1));
    area.add(cv::Rect(ends.tl() - cv::Point(margin, margin), ends.br() + cv::Point(margin, margin)));
    last = p;
  }
  return area;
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
  const int margin = strokeMargin(thickness);
  return cv::Rect(cv::Point(minX - margin, minY - margin), cv::Point(maxX + margin + 1, maxY + margin + 1));
}
