/*
 * Places the adjust controls around a box's lower right corner and picks the opacity button to
 * show; the box's edges and recorded clip view height must be up to date.
 */
#include "annotation/overlays/OverlayControlLayout.h"

#include "annotation/overlays/OverlayLayer.h"

OverlayControlLayout overlayControlLayout(const MyPaintObj& box, long code) {
  // Turns the layer's lower edge back into view y: 600 - 450 = 150.
  const float bottom = static_cast<float>(box.nClipViewH) - box.fMH_maxY_cv;
  const float right = box.fMH_maxX_cv;
  const float handleDrop = isSpotlightCircle(code) ? 25.0f : 45.0f;
  const double s = kOverlayControlSize;
  OverlayControlLayout l;
  l.cancel = {right + 5.0f, bottom, s, s};
  l.scaleHandle = {right - 40.0f, bottom - handleDrop, s, s};
  l.transparent = {right - 85.0f, bottom - 45.0f, s, s};
  l.black = l.transparent;
  l.showTransparent = !isTransparentOverlayCode(code);
  l.showBlack = isTransparentOverlayCode(code);
  return l;
}
