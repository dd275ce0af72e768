/*
 * Stateless arithmetic that turns pointer positions into a clamped view frame or scroll origin.
 */
#include "annotation/overlays/ViewDragging.h"

platform::ViewRect draggedPipFrame(Point2D i, double width, double height, double clipW, double clipH) {
  double x = i.x - width * 0.5;
  double y = i.y - height * 0.5;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Tested last, so a view wider than the clip gets a negative x.
  if (x + width > clipW) x = clipW - width;
  if (y + height > clipH) y = clipH - height;
  return {x, y, width, height};
}

Point2D pannedScrollOrigin(Point2D v, Point2D i, Point2D prev, double pictureW, double pictureH) {
  // Only whole points count: a move from 10 to 12.7 shifts the origin by 2.
  double nx = v.x - static_cast<int>(i.x - prev.x);
  double ny = v.y - static_cast<int>(i.y - prev.y);
  if (nx < 0) nx = 0;
  if (nx > pictureW) nx = pictureW;
  if (ny < 0) ny = 0;
  if (ny > pictureH) ny = pictureH;
  return {nx, ny};
}
