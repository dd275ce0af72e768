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

// How far beyond its geometry a figure drawn `thickness` wide reaches: half the width, the round
// dot's radius of 1 and the anti-aliased fringe.
int reachBeyond(int thickness) { return lineThicknessInRange(thickness) / 2 + 3; }

// The dot or line of one sample; any other mix of event flags draws nothing.
LayerRegion drawStrokePart(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  const bool down = sample.isMouseDown_Pen, dragged = sample.isMouseDragged_Pen,
             up = sample.isMouseUp_Pen;
  const cv::Point centre = centreOf(sample);
  const Point2D exactCentre{sample.fEraserCX_cv, sample.fEraserCY_cv};
  const int width = eraserWidth(sample);
  LayerRegion reached;
  if (down && !dragged && !up) {
    drawDotAA(layer, centre, kTransparent, width);
    reached.addSegment(centre, centre, reachBeyond(width));
    previousPoint = exactCentre;
  } else if ((dragged && !down && !up) || (up && !down && !dragged)) {
    const cv::Point from = truncated(previousPoint);
    drawLineAA(layer, from, centre, kTransparent, width);
    reached.addSegment(from, centre, reachBeyond(width));
    previousPoint = up ? Point2D{} : exactCentre;
  }
  return reached;
}

}  // namespace

LayerRegion paintEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  const cv::Size semiAxes(std::max(static_cast<int>(sample.fEraserAL_cv), 0),
                          std::max(static_cast<int>(sample.fEraserAS_cv), 0));
  const cv::Point centre = centreOf(sample);
  drawEllipseAA(layer, centre, semiAxes, kTransparent, -1);
  // The disc reaches one pixel beyond its semi-axes on its anti-aliased edge; a little more is kept.
  LayerRegion reached(cv::Rect(centre - cv::Point(semiAxes) - cv::Point(3, 3), semiAxes * 2 + cv::Size(7, 7)));
  reached.add(drawStrokePart(layer, sample, previousPoint));
  return reached;
}

LayerRegion replayEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  return drawStrokePart(layer, sample, previousPoint);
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
