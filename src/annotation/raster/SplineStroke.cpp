#include "annotation/raster/SplineStroke.h"

#include "annotation/raster/RasterPrimitives.h"

void drawStrokeThroughSpline(cv::Mat& layer, CatmullRomSpline& spline,
                             const std::vector<cv::Point>& points, int segments,
                             const cv::Scalar& color, int thickness, StrokeLineType lineType) {
  if (points.empty()) return;
  splineReset(spline);
  for (const auto& p : points) splineAddPoint(spline, p.x, p.y);
  cv::Point prev;
  splineGetPoint(spline, 0, prev.x, prev.y);
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    cv::Point next;
    splineInterpolate(spline, next.x, next.y, t);
    if (lineType == StrokeLineType::AntiAliased)
      drawLineAA(layer, prev, next, color, thickness);
    else
      drawLine8(layer, prev, next, color, thickness);
    prev = next;
  }
}
