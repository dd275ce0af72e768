/*
 * Keeps the geometry of the mask and spotlight boxes consistent while they are created, moved,
 * scaled or fitted to a resized area. The centre and half sizes are the source values; the edges
 * in both spaces are derived from them, so each operation changes the source values first and ends
 * with deriveOverlayBoxEdges.
 */
#include "annotation/overlays/OverlayBox.h"

void deriveOverlayBoxEdges(MyPaintObj& box, int h) {
  box.fMH_minX_oc = box.fMH_CX_oc - box.fMH_AL;
  box.fMH_minY_oc = box.fMH_CY_oc - box.fMH_AS;
  box.fMH_maxX_oc = box.fMH_CX_oc + box.fMH_AL;
  box.fMH_maxY_oc = box.fMH_CY_oc + box.fMH_AS;
  box.fMH_CX_cv = box.fMH_CX_oc;
  // Only the centre's y is flipped; the layer edges are then built around it, so the lower edge in
  // the view becomes the largest y in the layer. With h 600, centre y 200 and half size 150, the
  // view edges are 50 and 350 and the layer edges 250 and 550.
  box.fMH_CY_cv = static_cast<float>(h) - box.fMH_CY_oc;
  box.fMH_minX_cv = box.fMH_CX_cv - box.fMH_AL;
  box.fMH_minY_cv = box.fMH_CY_cv - box.fMH_AS;
  box.fMH_maxX_cv = box.fMH_CX_cv + box.fMH_AL;
  box.fMH_maxY_cv = box.fMH_CY_cv + box.fMH_AS;
}

void initOverlayBox(MyPaintObj& box, int w, int h) {
  box.nClipViewW = w;
  box.nClipViewH = h;
  box.fMH_CX_oc = static_cast<float>(w) * 0.5f;
  box.fMH_CY_oc = static_cast<float>(h) * 0.5f;
  box.fMH_AL = kOverlayBoxStartHalfSize;
  box.fMH_AS = kOverlayBoxStartHalfSize;
  deriveOverlayBoxEdges(box, h);
}

void keepOverlayBoxInArea(MyPaintObj& box, int w, int h) {
  if (box.nClipViewW != w || box.nClipViewH != h) {
    box.nClipViewW = w;
    box.nClipViewH = h;
  }
  // Each test reads the centre as the one before it left it. In an area 800 wide, a half size of
  // 150 and a centre at 700 reach 850, so the centre goes back to 650.
  if (box.fMH_CX_oc - box.fMH_AL < 0) box.fMH_CX_oc = box.fMH_AL;
  if (box.fMH_CY_oc - box.fMH_AS < 0) box.fMH_CY_oc = box.fMH_AS;
  if (box.fMH_CX_oc + box.fMH_AL > static_cast<float>(w)) box.fMH_CX_oc = static_cast<float>(w) - box.fMH_AL;
  if (box.fMH_CY_oc + box.fMH_AS > static_cast<float>(h)) box.fMH_CY_oc = static_cast<float>(h) - box.fMH_AS;
  deriveOverlayBoxEdges(box, h);
}

void moveOverlayBox(MyPaintObj& box, Point2D p, long code, int w, int h) {
  box.nObjType = code;
  box.nClipViewW = w;
  box.nClipViewH = h;
  box.fMH_CX_oc = static_cast<float>(p.x);
  box.fMH_CY_oc = static_cast<float>(p.y);
  box.fMH_minX_oc = box.fMH_CX_oc - box.fMH_AL;
  box.fMH_minY_oc = box.fMH_CY_oc - box.fMH_AS;
  box.fMH_maxX_oc = box.fMH_CX_oc + box.fMH_AL;
  box.fMH_maxY_oc = box.fMH_CY_oc + box.fMH_AS;
  // Each test reads the edges of the pointer's centre, so a box larger than the area ends
  // flush with its right or top edge.
  if (box.fMH_minX_oc < 0) box.fMH_CX_oc = box.fMH_AL;
  if (box.fMH_minY_oc < 0) box.fMH_CY_oc = box.fMH_AS;
  if (box.fMH_maxX_oc > static_cast<float>(w)) box.fMH_CX_oc = static_cast<float>(w) - box.fMH_AL;
  if (box.fMH_maxY_oc > static_cast<float>(h)) box.fMH_CY_oc = static_cast<float>(h) - box.fMH_AS;
  deriveOverlayBoxEdges(box, h);
}

void scaleOverlayBox(MyPaintObj& box, Point2D p, Point2D prev, long code, int w, int h) {
  box.nObjType = code;
  box.nClipViewW = w;
  box.nClipViewH = h;
  // Both positions are truncated before subtracting, so fractions do not add up to an error over
  // many steps: from 100.7 to 110.2 is 10 points.
  box.fMH_AL += static_cast<float>(static_cast<int>(p.x) - static_cast<int>(prev.x));
  // View y points up, so dragging the handle down must grow the box: from y 200 to 190 adds 10 to
  // the half height.
  box.fMH_AS -= static_cast<float>(static_cast<int>(p.y) - static_cast<int>(prev.y));
  // Travel past the limit is dropped: a half width of 30 dragged by -20 stops at 25, and dragging
  // back by 20 gives 45.
  if (box.fMH_AL < kOverlayBoxMinHalfSize) box.fMH_AL = kOverlayBoxMinHalfSize;
  if (box.fMH_AS < kOverlayBoxMinHalfSize) box.fMH_AS = kOverlayBoxMinHalfSize;
  deriveOverlayBoxEdges(box, h);
}
