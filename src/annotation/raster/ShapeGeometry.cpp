#include "annotation/raster/ShapeGeometry.h"

#include <algorithm>

#include "annotation/model/ObjType.h"

namespace {

void storeVertices(MyPaintObj& s, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4) {
  s.fApex1x_cv = x1;
  s.fApex1y_cv = y1;
  s.fApex2x_cv = x2;
  s.fApex2y_cv = y2;
  s.fApex3x_cv = x3;
  s.fApex3y_cv = y3;
  s.fApex4x_cv = x4;
  s.fApex4y_cv = y4;
}

// Centre minus each stored vertex, in single precision, truncated.
void storeOffsets(MyPaintObj& s) {
  const auto offset = [](float centre, float vertex) { return static_cast<int>(centre - vertex); };
  s.fA1x_Offset_cv = offset(s.fCX_cv, s.fApex1x_cv);
  s.fA1y_Offset_cv = offset(s.fCY_cv, s.fApex1y_cv);
  s.fA2x_Offset_cv = offset(s.fCX_cv, s.fApex2x_cv);
  s.fA2y_Offset_cv = offset(s.fCY_cv, s.fApex2y_cv);
  s.fA3x_Offset_cv = offset(s.fCX_cv, s.fApex3x_cv);
  s.fA3y_Offset_cv = offset(s.fCY_cv, s.fApex3y_cv);
  s.fA4x_Offset_cv = offset(s.fCX_cv, s.fApex4x_cv);
  s.fA4y_Offset_cv = offset(s.fCY_cv, s.fApex4y_cv);
}

}  // namespace

void storeBox(MyPaintObj& s, float minX, float maxX, float minY, float maxY) {
  const int iMinX = static_cast<int>(minX), iMaxX = static_cast<int>(maxX);
  const int iMinY = static_cast<int>(minY), iMaxY = static_cast<int>(maxY);
  const int al = (iMaxX - iMinX) / 2;
  const int as = (iMaxY - iMinY) / 2;
  s.fCX_cv = static_cast<float>(iMinX + al);
  s.fCY_cv = static_cast<float>(iMinY + as);
  s.fAL = static_cast<float>(al);
  s.fAS = static_cast<float>(as);
  s.fP1x_cv = static_cast<float>(iMinX);
  s.fP1y_cv = static_cast<float>(iMinY);
  s.fP2x_cv = static_cast<float>(iMinX);
  s.fP2y_cv = static_cast<float>(iMaxY);
  s.fP3x_cv = static_cast<float>(iMaxX);
  s.fP3y_cv = static_cast<float>(iMaxY);
  s.fP4x_cv = static_cast<float>(iMaxX);
  s.fP4y_cv = static_cast<float>(iMinY);
}

bool deriveShapeGeometry(MyPaintObj& s, Point2D scrollOrigin) {
  if (!isShapeKind(s.nObjType)) return false;

  const double canvasH = s.nStreamH_withBlack;
  const Point2D& d = s.point_MouseDown;
  const Point2D& u = s.point_MouseUp;
  s.fX1_cv = static_cast<float>(d.x + scrollOrigin.x);
  s.fY1_cv = static_cast<float>(canvasH - (d.y + scrollOrigin.y));
  s.fX2_cv = static_cast<float>(u.x + scrollOrigin.x);
  s.fY2_cv = static_cast<float>(canvasH - (u.y + scrollOrigin.y));
  const float x1 = s.fX1_cv, y1 = s.fY1_cv, x2 = s.fX2_cv, y2 = s.fY2_cv;

  if (isBoxKind(s.nObjType)) {
    storeBox(s, std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
    // The truncated corners: vertex 1 is the top-left corner whichever way the user dragged.
    storeVertices(s, s.fP1x_cv, s.fP1y_cv, s.fP2x_cv, s.fP2y_cv, s.fP3x_cv, s.fP3y_cv, s.fP4x_cv,
                  s.fP4y_cv);
  } else if (isTriangleKind(s.nObjType)) {
    // Isosceles: the apex is the press point, the base lies on the end point's row and runs to
    // the end point's mirror image about the press point's column (which may lie off the canvas).
    const float x3 = x1 - (x2 - x1);
    storeVertices(s, x1, y1, x2, y2, x3, y2, x3, y2);
    storeBox(s, std::min({x1, x2, x3}), std::max({x1, x2, x3}), std::min(y1, y2),
             std::max(y1, y2));
  } else {
    // Press point to end point, so an arrow's head is always at the end point.
    storeBox(s, std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
    storeVertices(s, x1, y1, x2, y2, x1, y1, x2, y2);
  }
  storeOffsets(s);
  return true;
}
