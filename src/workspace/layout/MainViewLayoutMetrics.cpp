/*
 * Pure frame arithmetic for the upper bar, the views below it, the tool column and the spinner;
 * nothing is kept between calls, and y grows upwards.
 */
#include "workspace/layout/MainViewLayoutMetrics.h"

namespace layout {

using platform::ViewRect;

ViewRect frameBelowUpperBar(const ViewRect& bar, ViewRect item) {
  item.y = bar.y - kGapBelowUpperBar - item.height;
  return item;
}

ViewRect frameRaisedByUpperBar(const ViewRect& bar, ViewRect item) {
  item.y += bar.height;
  return item;
}

bool pointerWantsUpperBar(QPointF point, const ViewRect& bar, bool barShown, const ViewRect& menuButton) {
  const ViewRect upperHalf{bar.x, bar.y + bar.height / 2, bar.width, bar.height / 2};
  const ViewRect lowerHalf{bar.x, bar.y, bar.width, bar.height / 2};
  if (upperHalf.contains(point) && !menuButton.contains(point)) return true;
  return barShown && lowerHalf.contains(point);
}

// At 742 this gives 742 - 12 - 158 = 572. Halving is integer division, so 743 also takes off 12
// and gives 573.
int columnTop(int clipHeight) { return clipHeight - (clipHeight - 718) / 2 - 158; }

QPointF spinnerOrigin(int clipWidth, int clipHeight, QSizeF spinner) {
  return {(clipWidth - spinner.width()) * 0.5, (clipHeight - spinner.height()) * 0.5};
}

}  // namespace layout
