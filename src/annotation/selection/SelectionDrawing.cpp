#include "annotation/selection/SelectionDrawing.h"

#include "annotation/model/ObjType.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeDrawing.h"

namespace {

const cv::Scalar kOutline(0, 0, 0, 255);
const cv::Scalar kWhite(255, 255, 255, 255);
constexpr int kFrameDash = 5;

void drawFrame(cv::Mat& layer, float x1, float y1, float x2, float y2) {
  const cv::Point a(static_cast<int>(x1), static_cast<int>(y1));
  const cv::Point b(static_cast<int>(x2), static_cast<int>(y2));
  drawRectAA(layer, a, b, kOutline, 2);
  drawDashedRect(layer, a, b, kWhite, 1, kFrameDash);
}

void drawHandle(cv::Mat& layer, float vx, float vy) {
  drawRectAA(layer, {static_cast<int>(vx - 3.0f), static_cast<int>(vy - 3.0f)},
             {static_cast<int>(vx + 3.0f), static_cast<int>(vy + 3.0f)}, kWhite, -1);
}

}  // namespace

void drawSelectionBand(cv::Mat& layer, const MyPaintObj& band) {
  drawFrame(layer, band.fX1_cv, band.fY1_cv, band.fX2_cv, band.fY2_cv);
}

void drawSelectedShapeWithFrame(cv::Mat& layer, const MyPaintObj& s) {
  if (!isShapeKind(s.nObjType)) return;
  drawShapeObj(layer, s);
  if (isTriangleKind(s.nObjType)) {
    drawFrame(layer, s.fP1x_cv, s.fP1y_cv, s.fP3x_cv, s.fP3y_cv);
    drawHandle(layer, s.fApex1x_cv, s.fApex1y_cv);
    drawHandle(layer, s.fApex2x_cv, s.fApex2y_cv);
    drawHandle(layer, s.fApex3x_cv, s.fApex3y_cv);
    return;
  }
  drawFrame(layer, s.fX1_cv, s.fY1_cv, s.fX2_cv, s.fY2_cv);
  if (isBoxKind(s.nObjType)) {
    drawHandle(layer, s.fP1x_cv, s.fP1y_cv);
    drawHandle(layer, s.fP2x_cv, s.fP2y_cv);
    drawHandle(layer, s.fP3x_cv, s.fP3y_cv);
    drawHandle(layer, s.fP4x_cv, s.fP4y_cv);
  } else {
    drawHandle(layer, s.fApex1x_cv, s.fApex1y_cv);
    drawHandle(layer, s.fApex2x_cv, s.fApex2y_cv);
  }
}
