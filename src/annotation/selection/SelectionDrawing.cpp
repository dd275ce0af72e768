/*
 * Draws the feedback for a selection onto a layer: the rubber band while it is pulled, then the
 * chosen shape with its frame and handles. Both entry points build on the same frame helper, and
 * each helper returns the area it touched. The shape path merges these areas, so the caller gets
 * one region covering everything drawn.
 */
#include "annotation/selection/SelectionDrawing.h"

#include "annotation/model/ObjType.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeDrawing.h"

namespace {

const cv::Scalar kOutline(0, 0, 0, 255);
const cv::Scalar kWhite(255, 255, 255, 255);
constexpr int kFrameDash = 5;
constexpr int kFrameThickness = 2;  // the dashes over it are thinner

LayerRegion drawFrame(cv::Mat& layer, float x1, float y1, float x2, float y2) {
  const cv::Point a(static_cast<int>(x1), static_cast<int>(y1));
  const cv::Point b(static_cast<int>(x2), static_cast<int>(y2));
  drawRectAA(layer, a, b, kOutline, kFrameThickness);
  // Must follow the black outline: the thinner white dashes lie on top of it, so one of the two
  // colours shows on light and dark content alike.
  drawDashedRect(layer, a, b, kWhite, 1, kFrameDash);
  return rectOutlineArea(a, b, kFrameThickness);
}

LayerRegion drawHandle(cv::Mat& layer, float vx, float vy) {
  // With vx = 100 the square runs from 97 to 103, both included, which gives the 7 pixels.
  const cv::Point a(static_cast<int>(vx - 3.0f), static_cast<int>(vy - 3.0f));
  const cv::Point b(static_cast<int>(vx + 3.0f), static_cast<int>(vy + 3.0f));
  drawRectAA(layer, a, b, kWhite, -1);
  // A filled square's blended edge reaches a pixel or two past it.
  return cv::Rect(a - cv::Point(2, 2), b + cv::Point(3, 3));
}

}  // namespace

LayerRegion drawSelectionBand(cv::Mat& layer, const MyPaintObj& band) {
  return drawFrame(layer, band.fX1_cv, band.fY1_cv, band.fX2_cv, band.fY2_cv);
}

LayerRegion drawSelectedShapeWithFrame(cv::Mat& layer, const MyPaintObj& s) {
  LayerRegion area;
  if (!isShapeKind(s.nObjType)) return area;
  drawShapeObj(layer, s);
  area = shapeDrawingArea(s);
  if (isTriangleKind(s.nObjType)) {
    // P1 and P3 are opposite corners of the bounding box, so this frame encloses all three
    // vertices.
    area.add(drawFrame(layer, s.fP1x_cv, s.fP1y_cv, s.fP3x_cv, s.fP3y_cv));
    area.add(drawHandle(layer, s.fApex1x_cv, s.fApex1y_cv));
    area.add(drawHandle(layer, s.fApex2x_cv, s.fApex2y_cv));
    area.add(drawHandle(layer, s.fApex3x_cv, s.fApex3y_cv));
    return area;
  }
  area.add(drawFrame(layer, s.fX1_cv, s.fY1_cv, s.fX2_cv, s.fY2_cv));
  if (isBoxKind(s.nObjType)) {
    area.add(drawHandle(layer, s.fP1x_cv, s.fP1y_cv));
    area.add(drawHandle(layer, s.fP2x_cv, s.fP2y_cv));
    area.add(drawHandle(layer, s.fP3x_cv, s.fP3y_cv));
    area.add(drawHandle(layer, s.fP4x_cv, s.fP4y_cv));
  } else {
    // A line has two ends to grab; scaleSelectedTo keeps vertices 3 and 4 as copies of these.
    area.add(drawHandle(layer, s.fApex1x_cv, s.fApex1y_cv));
    area.add(drawHandle(layer, s.fApex2x_cv, s.fApex2y_cv));
  }
  return area;
}
