/*
 * Keeps one drawing buffer across rounds of clearing and drawing, and touches only the pixels the
 * last round reached. A round clears, draws, reports the drawn area and then asks for the image;
 * an area left unreported would survive the next clearing. Two regions with different lifetimes
 * drive this: dirty_ lasts until the next clearing, changedSinceImage_ until the next image. The
 * spline functions work out the area a stroke can reach.
 */
#include "annotation/layers/PaintingLayerReuse.h"

#include <algorithm>
#include <limits>

#include "annotation/layers/CanvasLayer.h"

void PaintingLayerReuse::clearForDrawing(cv::Mat& layer, cv::Size size, const cv::Scalar& background) {
  const bool reusable = !given_.empty() && layer.data == given_.data && layer.size() == size &&
                        layer.type() == CV_8UC4 && background == background_;
  if (reusable) {
    for (const cv::Rect& area : dirty_.rects(size)) layer(area).setTo(background);
    // Cleared pixels differ from the image handed out before even if nothing is drawn there again,
    // so they count as changed too.
    changedSinceImage_.add(dirty_);
  } else if (background == cv::Scalar::all(0)) {
    layer = makeCanvasLayer(size.width, size.height);
    if (!layer.empty()) shown_.adoptBlankLayer(layer);
  } else {
    layer = cv::Mat(size, CV_8UC4, background);
  }
  if (!reusable) {
    given_ = layer.empty() ? cv::Mat() : layer;
    background_ = background;
    changedSinceImage_.clear();
  }
  dirty_.clear();
}

void PaintingLayerReuse::drewWithin(const LayerRegion& area) {
  dirty_.add(area);
  changedSinceImage_.add(area);
}

bool PaintingLayerReuse::isClear(const cv::Mat& layer) const {
  if (layer.empty() || layer.type() != CV_8UC4) return true;
  const auto noAlpha = [&](const cv::Rect& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      const uchar* pixel = layer.ptr(y) + static_cast<std::size_t>(area.x) * 4 + 3;
      for (int x = 0; x < area.width; ++x, pixel += 4)
        if (*pixel) return false;
    }
    return true;
  };
  const bool ours = layer.data == given_.data && layer.size() == given_.size();
  if (!ours) return noAlpha(cv::Rect(0, 0, layer.cols, layer.rows));
  // Outside what was drawn the layer holds its background: only there need be looked at,
  // and a background that shows leaves the layer clear only where drawings cover all of it.
  const std::vector<cv::Rect> drawn = dirty_.rects(layer.size());
  if (background_[3] != 0) {
    // The sum relies on the runs of tiles not overlapping and being cut at the layer's edges: a
    // 100 x 50 layer is covered at 5000.
    double covered = 0;
    for (const cv::Rect& area : drawn) covered += area.area();
    if (covered < static_cast<double>(layer.cols) * layer.rows) return false;
  }
  for (const cv::Rect& area : drawn)
    if (!noAlpha(area)) return false;
  return true;
}

LayerImageStep PaintingLayerReuse::image(const cv::Mat& layer) {
  // A layer this did not hand out is copied whole by shown_, whatever it is told.
  LayerImageStep step = shown_.update(layer, changedSinceImage_, isClear(layer));
  // dirty_ stays as it is: the next clearing still needs it.
  changedSinceImage_.clear();
  return step;
}

namespace {

// Half the line width, plus the anti-aliased fringe and the round caps' rounding.
int strokeMargin(int thickness) { return std::max(thickness, 1) / 2 + 3; }

}  // namespace

LayerRegion splineStrokeArea(const CatmullRomSpline& spline, int segments, int thickness) {
  LayerRegion area;
  if (spline.size() == 0) return area;
  // Thickness 5 gives 5 / 2 + 3 = 5, so the first point gets an 11 x 11 square.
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
    // With thickness 5, ends (10, 20) and (14, 20) give x 10..14 at y 20, widened to x 5..19 and y
    // 15..25. The one-pixel rectangles above bring in both end pixels, as a cv::Rect leaves out
    // its right and bottom edges.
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
  // Taken before the loop, so the bounds are valid even with 0 segments.
  splineGetPoint(spline, 0, x, y);
  include(x, y);
  for (int i = 0; i < segments; ++i) {
    splineInterpolate(spline, x, y, static_cast<float>(i) / static_cast<float>(segments));
    include(x, y);
  }
  const int margin = strokeMargin(thickness);
  // The extra 1 is there because maxX and maxY are pixels inside, while the second corner of a
  // cv::Rect lies outside.
  return cv::Rect(cv::Point(minX - margin, minY - margin), cv::Point(maxX + margin + 1, maxY + margin + 1));
}
