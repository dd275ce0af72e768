/*
 * Guards each drawing request and passes it to OpenCV: an empty layer ends the call, the thickness
 * is brought into range, then the library draws straight into the layer. Closed figures and the
 * dot take their thickness from figureThickness, which can ask for a fill, while lines go through
 * the local line(), which cannot. Dashes and arrow heads are first turned into segments by the
 * geometry helpers and drawn one by one in list order. Nothing is kept between calls.
 */
#include "annotation/raster/RasterPrimitives.h"

#include <algorithm>
#include <climits>

#include <opencv2/imgproc.hpp>

#include "annotation/raster/DashArrowGeometry.h"

namespace {

constexpr int kMaxThickness = 32767;  // the image library's own limit

}  // namespace

int lineThicknessInRange(int thickness) { return std::clamp(thickness, 1, kMaxThickness); }

namespace {

int figureThickness(int thickness) {
  // The sign is tested before the clamp, which would otherwise turn a fill request into a
  // one-pixel outline: -5 gives cv::FILLED, 0 gives 1 and 40000 gives 32767.
  return thickness < 0 ? cv::FILLED : std::clamp(thickness, 1, kMaxThickness);
}

void line(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color, int thickness,
          int lineType) {
  cv::line(layer, p1, p2, color, lineThicknessInRange(thickness), lineType, 0);
}

// Later segments are blended over earlier ones, so a soft-edge pixel that two of them share is
// mixed with the colour twice. An empty list draws nothing.
void drawSegments(cv::Mat& layer, const std::vector<LineSegment>& segments,
                  const cv::Scalar& color, int thickness) {
  for (const auto& segment : segments)
    line(layer, segment.from, segment.to, color, thickness, cv::LINE_AA);
}

}  // namespace

void drawRectAA(cv::Mat& layer, cv::Point corner1, cv::Point corner2, const cv::Scalar& color,
                int thickness) {
  if (layer.empty()) return;
  cv::rectangle(layer, corner1, corner2, color, figureThickness(thickness), cv::LINE_AA, 0);
}

void drawEllipseAA(cv::Mat& layer, cv::Point center, cv::Size semiAxes, const cv::Scalar& color,
                   int thickness) {
  if (layer.empty()) return;
  // cv::ellipse throws on a negative axis, so (-3, 5) is drawn as (0, 5).
  const cv::Size axes(std::max(semiAxes.width, 0), std::max(semiAxes.height, 0));
  cv::ellipse(layer, center, axes, 0, 0, 360, color, figureThickness(thickness), cv::LINE_AA, 0);
}

void drawContourAA(cv::Mat& layer, const std::vector<std::vector<cv::Point>>& contours,
                   const cv::Scalar& color, int thickness) {
  // The outer list is tested before front() is called on it, since front() of an empty vector is
  // undefined.
  if (layer.empty() || contours.empty() || contours.front().empty()) return;
  cv::drawContours(layer, contours, 0, color, figureThickness(thickness), cv::LINE_AA,
                   cv::noArray(), INT_MAX, cv::Point(0, 0));
}

void drawLineAA(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                int thickness) {
  if (layer.empty()) return;
  line(layer, p1, p2, color, thickness, cv::LINE_AA);
}

void drawLine8(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color, int thickness) {
  if (layer.empty()) return;
  line(layer, p1, p2, color, thickness, cv::LINE_8);
}

void drawDashedLine(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                    int thickness, int dashParameter) {
  if (layer.empty()) return;
  drawSegments(layer, dashSegments(p1, p2, dashParameter), color, thickness);
}

void drawDashedRect(cv::Mat& layer, cv::Point corner1, cv::Point corner2, const cv::Scalar& color,
                    int thickness, int dashParameter) {
  if (layer.empty()) return;
  // Sorting the corners fixes where each dash pattern starts, whichever way the rectangle was
  // given: (50, 10) and (20, 40) give a first edge from (20, 10) down to (20, 40).
  const int minX = std::min(corner1.x, corner2.x), maxX = std::max(corner1.x, corner2.x);
  const int minY = std::min(corner1.y, corner2.y), maxY = std::max(corner1.y, corner2.y);
  drawDashedLine(layer, {minX, minY}, {minX, maxY}, color, thickness, dashParameter);
  drawDashedLine(layer, {minX, maxY}, {maxX, maxY}, color, thickness, dashParameter);
  drawDashedLine(layer, {maxX, maxY}, {maxX, minY}, color, thickness, dashParameter);
  drawDashedLine(layer, {maxX, minY}, {minX, minY}, color, thickness, dashParameter);
}

void drawArrow(cv::Mat& layer, cv::Point start, cv::Point tip, int headAngleDegrees,
               const cv::Scalar& color, int thickness) {
  if (layer.empty()) return;
  line(layer, start, tip, color, thickness, cv::LINE_AA);
  drawSegments(layer, arrowHeadStrokes(start, tip, headAngleDegrees), color, thickness);
}

void drawDoubleArrow(cv::Mat& layer, cv::Point p1, cv::Point p2, int headAngleDegrees,
                     const cv::Scalar& color, int thickness) {
  if (layer.empty()) return;
  line(layer, p1, p2, color, thickness, cv::LINE_AA);
  drawSegments(layer, doubleArrowHeadStrokes(p1, p2, headAngleDegrees), color, thickness);
}

void drawDotAA(cv::Mat& layer, cv::Point center, const cv::Scalar& color, int thickness) {
  if (layer.empty()) return;
  cv::circle(layer, center, 1, color, figureThickness(thickness), cv::LINE_AA, 0);
}
