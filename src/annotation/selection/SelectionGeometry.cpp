/*
 * Moves and resizes a selected shape inside a limit rectangle, keeping its vertices, box, centre
 * and half extents in step. Resizing derives the vertex offsets from the centre, and moving places
 * the vertices from those offsets. For a box kind, grabCornerForHandles has to run at the press,
 * because resizing then reads the fixed corner it stored.
 */
#include "annotation/selection/SelectionGeometry.h"

#include <algorithm>

#include "annotation/model/ObjType.h"

namespace {

// The corners run around the box, so P1 lies opposite P3 and P2 opposite P4. grabCornerForHandles
// relies on these pairs to find the corner that stays fixed.
void setBoxCorners(MyPaintObj& s, float minX, float minY, float maxX, float maxY) {
  s.fP1x_cv = minX, s.fP1y_cv = minY;
  s.fP2x_cv = minX, s.fP2y_cv = maxY;
  s.fP3x_cv = maxX, s.fP3y_cv = maxY;
  s.fP4x_cv = maxX, s.fP4y_cv = minY;
}

}  // namespace

LimitRect limitRectFor(double pictureX, double pictureY, double pictureW, double pictureH,
                       int thickness) {
  // Position grows by one thickness and size shrinks by two: a picture 100 wide with thickness 4
  // leaves 92. Once the thickness reaches half a side, that size is 0 or less and contains refuses
  // every point.
  return {pictureX + thickness, pictureY + thickness, pictureW - 2.0 * thickness,
          pictureH - 2.0 * thickness};
}

void grabCornerForHandles(MyPaintObj& s, const HandleFlags& f) {
  if (!isBoxKind(s.nObjType)) return;
  auto grab = [&s](float fx, float fy, float mx, float my) {
    s.fX1_cv = fx, s.fY1_cv = fy, s.fX2_cv = mx, s.fY2_cv = my;
  };
  // These are separate tests, not a chain, so a later flag overwrites an earlier one. Each call
  // reads the P corners and writes only X1..Y2, so an earlier grab cannot disturb a later one.
  if (f.p1) grab(s.fP3x_cv, s.fP3y_cv, s.fP1x_cv, s.fP1y_cv);
  if (f.p2) grab(s.fP4x_cv, s.fP4y_cv, s.fP2x_cv, s.fP2y_cv);
  if (f.p3) grab(s.fP1x_cv, s.fP1y_cv, s.fP3x_cv, s.fP3y_cv);
  if (f.p4) grab(s.fP2x_cv, s.fP2y_cv, s.fP4x_cv, s.fP4y_cv);
}

bool moveSelectedTo(MyPaintObj& s, double cxIn, double cyIn, const LimitRect& limit) {
  const float cx = static_cast<float>(cxIn), cy = static_cast<float>(cyIn);
  // An offset is centre minus vertex, so centre minus offset gives the vertex back. A vertex at
  // 200 with centre 230 has offset 30; moving the centre to 250 puts it at 220.
  const float ax[4] = {cx - s.fA1x_Offset_cv, cx - s.fA2x_Offset_cv, cx - s.fA3x_Offset_cv,
                       cx - s.fA4x_Offset_cv};
  const float ay[4] = {cy - s.fA1y_Offset_cv, cy - s.fA2y_Offset_cv, cy - s.fA3y_Offset_cv,
                       cy - s.fA4y_Offset_cv};
  const float minX = *std::min_element(ax, ax + 4), maxX = *std::max_element(ax, ax + 4);
  const float minY = *std::min_element(ay, ay + 4), maxY = *std::max_element(ay, ay + 4);
  // The moved vertices are still in local arrays here, so a refusal leaves the shape as it was.
  if (!limit.contains(minX, minY) || !limit.contains(minX, maxY) ||
      !limit.contains(maxX, maxY) || !limit.contains(maxX, minY))
    return false;
  // From here X1..Y2 hold the box corners in min, max order. The direction of a line or arrow
  // survives only in its vertices.
  s.fX1_cv = minX, s.fY1_cv = minY, s.fX2_cv = maxX, s.fY2_cv = maxY;
  s.fApex1x_cv = ax[0], s.fApex1y_cv = ay[0];
  s.fApex2x_cv = ax[1], s.fApex2y_cv = ay[1];
  s.fApex3x_cv = ax[2], s.fApex3y_cv = ay[2];
  s.fApex4x_cv = ax[3], s.fApex4y_cv = ay[3];
  // The offsets are left alone, so a long series of moves starts from the same whole numbers each
  // time and the form does not drift.
  s.fCX_cv = cx, s.fCY_cv = cy;
  s.fAL = (maxX - minX) * 0.5f;
  s.fAS = (maxY - minY) * 0.5f;
  setBoxCorners(s, minX, minY, maxX, maxY);
  return true;
}

bool scaleSelectedTo(MyPaintObj& s, Point2D d, int canvasH, const LimitRect& limit,
                     const HandleFlags& f) {
  if (!limit.contains(d.x, d.y)) return false;
  // The point is truncated first and then flipped from y up to y down: with canvasH 600, a d.y of
  // 150.7 becomes 450.
  const auto X = static_cast<float>(static_cast<int>(d.x));
  const auto Y = static_cast<float>(canvasH - static_cast<int>(d.y));
  float minX, minY, maxX, maxY;
  if (isBoxKind(s.nObjType)) {
    // Only the grabbed corner follows the pointer. It may cross the fixed corner, so the extremes
    // are sorted again on every step: fixed x 200 and pointer x 150 give a box from 150 to 200.
    s.fX2_cv = X, s.fY2_cv = Y;
    minX = std::min(s.fX1_cv, s.fX2_cv), maxX = std::max(s.fX1_cv, s.fX2_cv);
    minY = std::min(s.fY1_cv, s.fY2_cv), maxY = std::max(s.fY1_cv, s.fY2_cv);
    s.fApex1x_cv = minX, s.fApex1y_cv = minY;
    s.fApex2x_cv = minX, s.fApex2y_cv = maxY;
    s.fApex3x_cv = maxX, s.fApex3y_cv = maxY;
    s.fApex4x_cv = maxX, s.fApex4y_cv = minY;
  } else if (isTriangleKind(s.nObjType)) {
    if (f.p1) s.fApex1x_cv = X, s.fApex1y_cv = Y;
    if (f.p2) s.fApex2x_cv = X, s.fApex2y_cv = Y;
    if (f.p3) s.fApex3x_cv = X, s.fApex3y_cv = Y;
    // A triangle has three vertices; the fourth repeats the third so that moveSelectedTo can treat
    // every kind as four points.
    s.fApex4x_cv = s.fApex3x_cv, s.fApex4y_cv = s.fApex3y_cv;
    minX = std::min({s.fApex1x_cv, s.fApex2x_cv, s.fApex3x_cv});
    maxX = std::max({s.fApex1x_cv, s.fApex2x_cv, s.fApex3x_cv});
    minY = std::min({s.fApex1y_cv, s.fApex2y_cv, s.fApex3y_cv});
    maxY = std::max({s.fApex1y_cv, s.fApex2y_cv, s.fApex3y_cv});
    s.fX1_cv = minX, s.fY1_cv = minY, s.fX2_cv = maxX, s.fY2_cv = maxY;
  } else if (isLineKind(s.nObjType)) {
    if (f.p1) s.fApex1x_cv = X, s.fApex1y_cv = Y;
    if (f.p2) s.fApex2x_cv = X, s.fApex2y_cv = Y;
    s.fApex3x_cv = s.fApex1x_cv, s.fApex3y_cv = s.fApex1y_cv;
    s.fApex4x_cv = s.fApex2x_cv, s.fApex4y_cv = s.fApex2y_cv;
    minX = std::min(s.fApex1x_cv, s.fApex2x_cv), maxX = std::max(s.fApex1x_cv, s.fApex2x_cv);
    minY = std::min(s.fApex1y_cv, s.fApex2y_cv), maxY = std::max(s.fApex1y_cv, s.fApex2y_cv);
    s.fX1_cv = minX, s.fY1_cv = minY, s.fX2_cv = maxX, s.fY2_cv = maxY;
  } else {
    return false;
  }
  // The half extent comes first because the centre is built from it: x from 200 to 261 gives 30.5
  // and centre 230.5.
  s.fAL = (maxX - minX) * 0.5f;
  s.fCX_cv = minX + s.fAL;
  s.fAS = (maxY - minY) * 0.5f;
  s.fCY_cv = minY + s.fAS;
  setBoxCorners(s, minX, minY, maxX, maxY);
  // Needs the new centre and vertices, so it comes last. Truncation goes toward zero on both
  // sides: the box above gets 30 and -30.
  s.fA1x_Offset_cv = static_cast<int>(s.fCX_cv - s.fApex1x_cv);
  s.fA1y_Offset_cv = static_cast<int>(s.fCY_cv - s.fApex1y_cv);
  s.fA2x_Offset_cv = static_cast<int>(s.fCX_cv - s.fApex2x_cv);
  s.fA2y_Offset_cv = static_cast<int>(s.fCY_cv - s.fApex2y_cv);
  s.fA3x_Offset_cv = static_cast<int>(s.fCX_cv - s.fApex3x_cv);
  s.fA3y_Offset_cv = static_cast<int>(s.fCY_cv - s.fApex3y_cv);
  s.fA4x_Offset_cv = static_cast<int>(s.fCX_cv - s.fApex4x_cv);
  s.fA4y_Offset_cv = static_cast<int>(s.fCY_cv - s.fApex4y_cv);
  return true;
}
