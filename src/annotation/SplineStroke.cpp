#include "annotation/SplineStroke.h"

#include <opencv2/imgproc.hpp>

#include "annotation/LineStampCache.h"
#include "annotation/RasterPrimitives.h"

void drawStrokeThroughSpline(cv::Mat& layer, CatmullRomSpline& spline,
                             const std::vector<cv::Point>& points, int segments,
                             const cv::Scalar& color, int thickness, StrokeLineType lineType) {
  if (points.empty()) return;
  splineReset(spline);
  for (const auto& p : points) splineAddPoint(spline, p.x, p.y);
  if (layer.empty()) return;
  // Thousands of short segments of a few shapes: replayed from recorded stamps, same pixels.
  LineStampCache& stamps = lineStampCacheOfThisThread();
  const int lineTypeCode = lineType == StrokeLineType::AntiAliased ? cv::LINE_AA : cv::LINE_8;
  const int width = lineThicknessInRange(thickness);
  cv::Point prev;
  splineGetPoint(spline, 0, prev.x, prev.y);
  // Zero-length segments on one pixel are dots drawn over each other: counted, then drawn as
  // one run just before the segment that leaves the pixel, which keeps the drawing order.
  int dotsAtPrev = 0;
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    cv::Point next;
    splineInterpolate(spline, next.x, next.y, t);
    if (next == prev) {
      ++dotsAtPrev;
      continue;
    }
    stamps.drawLine(layer, prev, prev, color, width, lineTypeCode, dotsAtPrev);
    dotsAtPrev = 0;
    stamps.drawLine(layer, prev, next, color, width, lineTypeCode);
    prev = next;
  }
  stamps.drawLine(layer, prev, prev, color, width, lineTypeCode, dotsAtPrev);
}
