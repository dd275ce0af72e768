/*
 * Draws a shape from the coordinates stored in it and, separately, works out which part of the
 * layer that drawing can touch. drawShapeObj and shapeDrawingArea switch over the same kinds, so a
 * change to how one kind is drawn has to be matched in its area, or the region would miss pixels.
 * During a drag, drawShapeBeingDrawn derives the stored fields first, then draws and measures from
 * that one state.
 */
#include "annotation/raster/ShapeDrawing.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"
#include "annotation/raster/DashArrowGeometry.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

// Truncation goes toward zero: 10.9 becomes 10 and -10.9 becomes -10. Drawing and area both
// convert here, so they agree on the pixel. The value must fit an int, as the conversion is
// undefined otherwise.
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
      // Vertex 4 is left out, because a triangle's derived geometry stores vertex 3 there again.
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

namespace {

// How far from its centre line an anti-aliased line of that thickness reaches: half its width,
// the round cap or join, the blended fringe, and a pixel for the rounding of its ends.
int lineReach(int thickness) { return lineThicknessInRange(thickness) / 2 + 4; }
// How far a filled figure's blended edge reaches past its outline.
constexpr int kFillReach = 2;

void addBox(LayerRegion& area, cv::Point a, cv::Point b, int reach) {
  // cv::Rect leaves out its second corner, hence the extra 1. For a = (10, 20), b = (5, 30) and
  // reach 2 the box covers columns 3 to 12 and rows 18 to 32.
  area.add(cv::Rect(cv::Point(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach),
                    cv::Point(std::max(a.x, b.x) + reach + 1, std::max(a.y, b.y) + reach + 1)));
}

void addPolyline(LayerRegion& area, const std::vector<cv::Point>& points, bool closed, int reach) {
  // Comparing i + 1 keeps an empty list from wrapping around, as size() - 1 would.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) area.addSegment(points[i], points[i + 1], reach);
  if (closed && points.size() > 2) area.addSegment(points.back(), points.front(), reach);
}

void addSegments(LayerRegion& area, const std::vector<LineSegment>& segments, int reach) {
  for (const LineSegment& s : segments) area.addSegment(s.from, s.to, reach);
}

// The image library draws an ellipse as the polygon through its points every 5 degrees (every
// 18 or more for one under 15 pixels across), outlined or filled: the area follows that polygon.
LayerRegion ellipseArea(cv::Point centre, cv::Size axes, bool filled, int reach) {
  LayerRegion area;
  // Small ellipses take their whole bounding box, outlined or filled, so no polygon step has to be
  // matched: half axes (15, 8) give 31 by 17 pixels before the reach is added.
  if (std::max(axes.width, axes.height) < 16) {
    addBox(area, centre - cv::Point(axes.width, axes.height), centre + cv::Point(axes.width, axes.height), reach);
    return area;
  }
  std::vector<cv::Point> points;
  cv::ellipse2Poly(centre, axes, 0, 0, 360, 5, points);
  if (filled) area.addConvexPolygon(std::vector<cv::Point2d>(points.begin(), points.end()), reach);
  else addPolyline(area, points, true, reach);
  return area;
}

}  // namespace

LayerRegion rectOutlineArea(cv::Point corner1, cv::Point corner2, int thickness) {
  LayerRegion area;
  // Neighbouring entries share an x or a y, so the segments follow the sides and not the
  // diagonals.
  const std::vector<cv::Point> corners = {corner1, {corner1.x, corner2.y}, corner2, {corner2.x, corner1.y}};
  addPolyline(area, corners, true, lineReach(thickness));
  return area;
}

LayerRegion shapeDrawingArea(const MyPaintObj& s) {
  LayerRegion area;
  const cv::Point apex1 = pixel(s.fApex1x_cv, s.fApex1y_cv);
  const cv::Point apex2 = pixel(s.fApex2x_cv, s.fApex2y_cv);
  const cv::Point apex3 = pixel(s.fApex3x_cv, s.fApex3y_cv);
  // Thickness 10 gives 10 / 2 + 4 = 9; 0 or a negative value is held to 1 and gives 4, which suits
  // lines, since they are then drawn one pixel wide.
  const int reach = lineReach(s.nThickness);
  // An outline drawn with a negative thickness is filled, as the figures' primitives fill it.
  const bool filled =
      s.nObjType == ObjType_Square || s.nObjType == ObjType_Round || s.nObjType == ObjType_Triangle || s.nThickness < 0;
  switch (s.nObjType) {
    case ObjType_SquareLine:
    case ObjType_Square: {
      const cv::Point a = pixel(s.fX1_cv, s.fY1_cv), b = pixel(s.fX2_cv, s.fY2_cv);
      if (filled) addBox(area, a, b, kFillReach);
      else area = rectOutlineArea(a, b, s.nThickness);
      break;
    }
    case ObjType_RoundLine:
    case ObjType_Round: {
      const cv::Point centre = pixel(s.fCX_cv, s.fCY_cv);
      const cv::Size axes(std::max(static_cast<int>(s.fAL), 0), std::max(static_cast<int>(s.fAS), 0));
      area = ellipseArea(centre, axes, filled, filled ? kFillReach : reach);
      break;
    }
    case ObjType_TriangleLine:
    case ObjType_Triangle:
      if (filled) {
        area.addConvexPolygon({apex1, apex2, apex3}, kFillReach);
      } else {
        addPolyline(area, {apex1, apex2, apex3}, true, reach);
      }
      break;
    case ObjType_Line:
    case ObjType_DottedLine:  // the dashes lie on the line, their ends rounded to it
      area.addSegment(apex1, apex2, reach);
      break;
    case ObjType_SingleArrow:
      area.addSegment(apex1, apex2, reach);
      // Takes the same points and angle as drawArrow, so the region follows the strokes actually
      // drawn.
      addSegments(area, arrowHeadStrokes(apex1, apex2, kShapeArrowHeadDegrees), reach);
      break;
    case ObjType_DoubleArrow:
      area.addSegment(apex1, apex2, reach);
      addSegments(area, doubleArrowHeadStrokes(apex1, apex2, kShapeArrowHeadDegrees), reach);
      break;
    default:
      break;
  }
  return area;
}

LayerRegion drawShapeBeingDrawn(cv::Mat& paintingLayer, MyPaintObj& shape, Point2D scrollOrigin) {
  // Drawing and measuring both read the fields written here, so without this step they would use
  // outdated geometry. The region is computed without looking at the layer, so it is returned even
  // when an empty layer took no drawing.
  if (!deriveShapeGeometry(shape, scrollOrigin)) return {};
  drawShapeObj(paintingLayer, shape);
  return shapeDrawingArea(shape);
}
