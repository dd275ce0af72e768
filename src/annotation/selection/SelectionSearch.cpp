/*
 * Finds the shape a rubber band selects. placeBandCorners first turns the band's two view points
 * into sorted canvas corners, which the containment tests read. searchSelection then runs through
 * the objects, drops those not wholly inside and keeps the one with the largest box.
 */
#include "annotation/selection/SelectionSearch.h"

#include <algorithm>
#include <cstdint>

#include "annotation/model/ObjType.h"

void placeBandCorners(MyPaintObj& b, Point2D o) {
  const double hc = b.nStreamH_withBlack;
  b.fX1_cv = static_cast<float>(o.x + b.point_MouseDown.x);
  // Flips y up into y down: canvas height 600, origin 100 and press y 50 give 450.
  b.fY1_cv = static_cast<float>(hc - (o.y + b.point_MouseDown.y));
  b.fX2_cv = static_cast<float>(o.x + b.point_MouseUp.x);
  b.fY2_cv = static_cast<float>(hc - (o.y + b.point_MouseUp.y));
  // The band may be pulled in any direction, so the corners are sorted; bandContains needs P3 to
  // be the larger one.
  const float minX = std::min(b.fX1_cv, b.fX2_cv), maxX = std::max(b.fX1_cv, b.fX2_cv);
  const float minY = std::min(b.fY1_cv, b.fY2_cv), maxY = std::max(b.fY1_cv, b.fY2_cv);
  b.fP1x_cv = minX, b.fP1y_cv = minY;
  b.fP2x_cv = minX, b.fP2y_cv = maxY;
  b.fP3x_cv = maxX, b.fP3y_cv = maxY;
  b.fP4x_cv = maxX, b.fP4y_cv = minY;
}

bool bandContains(const MyPaintObj& b, float x, float y) {
  const float w = b.fP3x_cv - b.fP1x_cv, h = b.fP3y_cv - b.fP1y_cv;
  if (w <= 0 || h <= 0) return false;
  return x >= b.fP1x_cv && x < b.fP1x_cv + w && y >= b.fP1y_cv && y < b.fP1y_cv + h;
}

bool isWhollyInsideBand(const MyPaintObj& s, const MyPaintObj& b) {
  switch (s.nObjType) {
    case ObjType_SquareLine:
    case ObjType_Square:
    case ObjType_RoundLine:
    case ObjType_Round:
      // Ellipses are judged by their bounding box too, so a band that covers the curve but cuts a
      // box corner does not select it.
      return bandContains(b, s.fP1x_cv, s.fP1y_cv) && bandContains(b, s.fP2x_cv, s.fP2y_cv) &&
             bandContains(b, s.fP3x_cv, s.fP3y_cv) && bandContains(b, s.fP4x_cv, s.fP4y_cv);
    case ObjType_TriangleLine:
    case ObjType_Triangle:
      return bandContains(b, s.fApex1x_cv, s.fApex1y_cv) &&
             bandContains(b, s.fApex2x_cv, s.fApex2y_cv) &&
             bandContains(b, s.fApex3x_cv, s.fApex3y_cv);
    case ObjType_Line:
    case ObjType_DottedLine:
    case ObjType_SingleArrow:
    case ObjType_DoubleArrow:
      return bandContains(b, s.fX1_cv, s.fY1_cv) && bandContains(b, s.fX2_cv, s.fY2_cv);
    default:
      return false;
  }
}

std::optional<std::size_t> searchSelection(const std::vector<MyPaintObjRef>& objs,
                                           const MyPaintObj& band) {
  std::optional<std::size_t> best;
  std::uint64_t bestArea = 0;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    const MyPaintObj& s = *objs[i];
    if (!isWhollyInsideBand(s, band)) continue;
    const float area = (s.fP3x_cv - s.fP1x_cv) * (s.fP3y_cv - s.fP1y_cv);
    // Areas are compared in whole square pixels, so boxes differing only by a fraction count as a
    // tie.
    const auto a = static_cast<std::uint64_t>(area);
    // A level or upright line has a box of area 0 and can never beat bestArea; this lets it be
    // chosen when nothing larger is inside.
    if (!best) best = i;
    // Strictly greater, so the earlier shape keeps its place on a tie.
    if (a > bestArea) best = i, bestArea = a;
  }
  return best;
}
