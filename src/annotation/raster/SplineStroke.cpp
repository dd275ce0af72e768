#include "annotation/raster/SplineStroke.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "annotation/raster/LineStampCache.h"
#include "annotation/raster/RasterPrimitives.h"

void drawStrokeThroughSpline(cv::Mat& layer, CatmullRomSpline& spline,
                             const std::vector<cv::Point>& points, int segments,
                             const cv::Scalar& color, int thickness, StrokeLineType lineType) {
  if (points.empty()) return;
  splineReset(spline);
  for (const auto& p : points) splineAddPoint(spline, p.x, p.y);
  if (layer.empty()) return;
  // Thousands of short segments of a few shapes: replayed from recorded stamps, same pixels.
  // Zero-length segments on one pixel are dots drawn over each other: one link drawn that many
  // times, just before the segment that leaves the pixel, which keeps the drawing order.
  std::vector<LineStampCache::Link> links;
  links.reserve(static_cast<std::size_t>(std::max(segments, 0)));
  cv::Point prev;
  splineGetPoint(spline, 0, prev.x, prev.y);
  int dotsAtPrev = 0;
  const auto addDots = [&] {
    if (dotsAtPrev > 0) links.push_back({prev, prev, dotsAtPrev});
    dotsAtPrev = 0;
  };
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    cv::Point next;
    splineInterpolate(spline, next.x, next.y, t);
    if (next == prev) {
      ++dotsAtPrev;
      continue;
    }
    addDots();
    links.push_back({prev, next, 1});
    prev = next;
  }
  addDots();
  lineStampCacheOfThisThread().drawChain(
      layer, links, color, lineThicknessInRange(thickness),
      lineType == StrokeLineType::AntiAliased ? cv::LINE_AA : cv::LINE_8);
}
