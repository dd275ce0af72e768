#pragma once
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// The picture's rectangle in the canvas document (y up), shrunk on every side by a thickness.
// Lower bounds belong to it, upper bounds do not; no width or height means no point.
struct LimitRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const {
    return width > 0 && height > 0 && px >= x && px < x + width && py >= y && py < y + height;
  }
};
LimitRect limitRectFor(double pictureX, double pictureY, double pictureW, double pictureH,
                       int thickness);

// Handle flags as the pointer tracking sets them, handle 1 first.
struct HandleFlags {
  bool p1 = false, p2 = false, p3 = false, p4 = false;
  bool any() const { return p1 || p2 || p3 || p4; }
};

// The press on a box kind's handle fixes the opposite corner as (X1, Y1) and the grabbed one as
// (X2, Y2); where handles overlap the last of 1..4 under the pointer decides. Other kinds are
// left as they are.
void grabCornerForHandles(MyPaintObj& shape, const HandleFlags& flags);

// Puts the shape's centre at the canvas point (cx, cy), keeping its form by the stored offsets.
// Refused (false, nothing written) when a corner of the new box lies outside the limit; the
// corners' canvas values are tested against the limit as they stand.
bool moveSelectedTo(MyPaintObj& shape, double cx, double cy, const LimitRect& limit);

// Takes the grabbed corner or vertex to the document point d (y up) of a canvas of height
// canvasH and re-derives the box, centre, half extents and offsets. Refused (false, nothing
// written) when d lies outside the limit.
bool scaleSelectedTo(MyPaintObj& shape, Point2D d, int canvasH, const LimitRect& limit,
                     const HandleFlags& flags);
