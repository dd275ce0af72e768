/*
 * Answers two questions for one pointer position: which parts of the selected shape lie under it,
 * and which cursor to show. A caller puts the result of selectionHitFlags into a CursorSituation,
 * and cursorFor walks its rules from top to bottom until one returns. The functions keep no state
 * between calls, so the order of those rules is the whole priority scheme.
 */
#include "annotation/drawing/PointerTracking.h"

#include "annotation/model/ObjType.h"

namespace {

constexpr int kHandleReach = 3;  // a handle is the 7 x 7 box around its point
constexpr int kHandleSide = 7;

bool inRect(int x, int y, int left, int top, int width, int height) {
  return width > 0 && height > 0 && x >= left && y >= top && x < left + width && y < top + height;
}

// The point is truncated before the box is laid around it: for hx 100.8 the box starts at 97 and
// holds columns 97 to 103.
bool onHandle(int x, int y, float hx, float hy) {
  return inRect(x, y, static_cast<int>(hx) - kHandleReach, static_cast<int>(hy) - kHandleReach,
                kHandleSide, kHandleSide);
}

bool onAnyHandle(const SelectionHitFlags& hits) {
  return hits.onHandle[0] || hits.onHandle[1] || hits.onHandle[2] || hits.onHandle[3];
}

}  // namespace

SelectionHitFlags selectionHitFlags(const MyPaintObj& s, int x, int y) {
  SelectionHitFlags hits;
  // Corner and extent are truncated separately: P1x 10.6 and P3x 20.5 give left 10 and width 9, so
  // columns 10 to 18. With P3 left of or above P1 the extent is not positive and inBox stays
  // false.
  hits.inBox = inRect(x, y, static_cast<int>(s.fP1x_cv), static_cast<int>(s.fP1y_cv),
                      static_cast<int>(s.fP3x_cv - s.fP1x_cv),
                      static_cast<int>(s.fP3y_cv - s.fP1y_cv));
  if (isBoxKind(s.nObjType)) {
    hits.onHandle[0] = onHandle(x, y, s.fP1x_cv, s.fP1y_cv);
    hits.onHandle[1] = onHandle(x, y, s.fP2x_cv, s.fP2y_cv);
    hits.onHandle[2] = onHandle(x, y, s.fP3x_cv, s.fP3y_cv);
    hits.onHandle[3] = onHandle(x, y, s.fP4x_cv, s.fP4y_cv);
  } else if (isTriangleKind(s.nObjType)) {
    hits.onHandle[0] = onHandle(x, y, s.fApex1x_cv, s.fApex1y_cv);
    hits.onHandle[1] = onHandle(x, y, s.fApex2x_cv, s.fApex2y_cv);
    hits.onHandle[2] = onHandle(x, y, s.fApex3x_cv, s.fApex3y_cv);
  } else if (isLineKind(s.nObjType)) {
    hits.onHandle[0] = onHandle(x, y, s.fApex1x_cv, s.fApex1y_cv);
    hits.onHandle[1] = onHandle(x, y, s.fApex2x_cv, s.fApex2y_cv);
  }
  return hits;
}

PointerCursor cursorFor(const CursorSituation& s) {
  if (s.overPanelOrMenuButton) return PointerCursor::Arrow;
  if (s.overPip) return PointerCursor::OpenHand;
  // Both outcomes return, so while an overlay is on, none of the tools below can choose the
  // cursor.
  if (s.maskOrSpotlightOn) return s.insideOverlayBox ? PointerCursor::OpenHand : PointerCursor::Arrow;
  if (s.selectOn) {
    if (!s.overPicture) return PointerCursor::Arrow;
    if (!s.hasSelection) return PointerCursor::Crosshair;
    const long kind = s.selectedKind;
    if (!isBoxKind(kind) && !isTriangleKind(kind) && !isLineKind(kind)) return PointerCursor::Unchanged;
    // Handles are tested before the box because they overlap its corners; the other way round, the
    // inner part of a corner handle would show the hand.
    if (onAnyHandle(s.selectionHits)) return PointerCursor::Crosshair;
    return s.selectionHits.inBox ? PointerCursor::OpenHand : PointerCursor::Arrow;
  }
  if (s.moveOn) return PointerCursor::OpenHand;
  if (s.shapeOrPenOn && s.overPicture) return PointerCursor::Crosshair;
  if (s.eraserOn && s.overPicture) return PointerCursor::Crosshair;
  return PointerCursor::Arrow;
}

// Repeats, negated, the conditions of the rules that cursorFor tries before the eraser rule. A
// rule added or moved there needs the same change here, or outline and crosshair no longer appear
// together.
bool eraserOutlineWanted(const CursorSituation& s) {
  return !s.overPanelOrMenuButton && !s.overPip && !s.maskOrSpotlightOn && !s.selectOn &&
         !s.moveOn && !(s.shapeOrPenOn && s.overPicture) && s.eraserOn && s.overPicture;
}
