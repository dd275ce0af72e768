#include "annotation/raster/ShapeDrawing.h"

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/ObjType.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

cv::Point pixel(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

}  // namespace

void drawShapeObj(cv::Mat& layer, const MyPaintObj& s) {
  const cv::Scalar color = layerChannels(s.paintColor);
  const cv::Point apex1 = pixel(s.fApex1x_cv, s.fApex1y_cv);
  const cv::Point apex2 = pixel(s.fApex2x_cv, s.fApex2y_cv);
  switch (s.nObjType) {
    case ObjType_SquareLine:
    case ObjType_Square:
      drawRectAA(layer, pixel(s.fX1_cv, s.fY1_cv), pixel(s.fX2_cv, s.fY2_cv), color,
                 s.nObjType == ObjType_Square ? -1 : s.nThickness);
      break;
    case ObjType_RoundLine:
    case ObjType_Round:
      drawEllipseAA(layer, pixel(s.fCX_cv, s.fCY_cv),
                    cv::Size(static_cast<int>(s.fAL), static_cast<int>(s.fAS)), color,
                    s.nObjType == ObjType_Round ? -1 : s.nThickness);
      break;
    case ObjType_TriangleLine:
    case ObjType_Triangle:
      drawContourAA(layer, {{apex1, apex2, pixel(s.fApex3x_cv, s.fApex3y_cv)}}, color,
                    s.nObjType == ObjType_Triangle ? -1 : s.nThickness);
      break;
    case ObjType_Line:
      drawLineAA(layer, apex1, apex2, color, s.nThickness);
      break;
    case ObjType_DottedLine:
      drawDashedLine(layer, apex1, apex2, color, s.nThickness, kShapeDashParameter);
      break;
    case ObjType_SingleArrow:
      drawArrow(layer, apex1, apex2, kShapeArrowHeadDegrees, color, s.nThickness);
      break;
    case ObjType_DoubleArrow:
      drawDoubleArrow(layer, apex1, apex2, kShapeArrowHeadDegrees, color, s.nThickness);
      break;
    default:
      break;
  }
}

void renderShapeBeingDrawn(cv::Mat& paintingLayer, MyPaintObj& shape, const ViewGeometry& view) {
  paintingLayer = makeCanvasLayer(view.canvasW, view.canvasH);
  if (deriveShapeGeometry(shape, view.scrollOrigin)) drawShapeObj(paintingLayer, shape);
}
