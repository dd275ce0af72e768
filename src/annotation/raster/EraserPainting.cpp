#include "annotation/raster/EraserPainting.h"

#include <algorithm>

#include "annotation/raster/RasterPrimitives.h"

namespace {

const cv::Scalar kTransparent(0, 0, 0, 0);

int eraserWidth(const MyPaintObj& sample) {
  return static_cast<int>(std::max<long>(sample.nEraserValue, 1));
}

cv::Point centreOf(const MyPaintObj& sample) {
  return {static_cast<int>(sample.fEraserCX_cv), static_cast<int>(sample.fEraserCY_cv)};
}

cv::Point truncated(Point2D p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }

// The dot or line of one sample; any other mix of event flags draws nothing.
void drawStrokePart(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  const bool down = sample.isMouseDown_Pen, dragged = sample.isMouseDragged_Pen,
             up = sample.isMouseUp_Pen;
  const cv::Point centre = centreOf(sample);
  const Point2D exactCentre{sample.fEraserCX_cv, sample.fEraserCY_cv};
  if (down && !dragged && !up) {
    drawDotAA(layer, centre, kTransparent, eraserWidth(sample));
    previousPoint = exactCentre;
  } else if (dragged && !down && !up) {
    drawLineAA(layer, truncated(previousPoint), centre, kTransparent, eraserWidth(sample));
    previousPoint = exactCentre;
  } else if (up && !down && !dragged) {
    drawLineAA(layer, truncated(previousPoint), centre, kTransparent, eraserWidth(sample));
    previousPoint = Point2D{};
  }
}

}  // namespace

void paintEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  const cv::Size semiAxes(static_cast<int>(sample.fEraserAL_cv),
                          static_cast<int>(sample.fEraserAS_cv));
  drawEllipseAA(layer, centreOf(sample), semiAxes, kTransparent, -1);
  drawStrokePart(layer, sample, previousPoint);
}

void replayEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  drawStrokePart(layer, sample, previousPoint);
}

void drawEraserOutline(cv::Mat& layer, Point2D documentPoint, double canvasH, long eraserSize) {
  const float cx = static_cast<float>(documentPoint.x);
  const float cy = static_cast<float>(canvasH - documentPoint.y);
  const float half = static_cast<float>(eraserSize / 2);
  const cv::Point corner1(static_cast<int>(cx - half), static_cast<int>(cy - half));
  const cv::Point corner2(static_cast<int>(cx + half), static_cast<int>(cy + half));
  drawRectAA(layer, corner1, corner2, cv::Scalar(0, 0, 0, 255), 2);
  drawRectAA(layer, corner1, corner2, cv::Scalar(255, 255, 255, 255), 1);
}
