/*
 * Decides by fixed precedence which gesture a button event belongs to, and derives its points.
 * Presses and drags share the tool order, but only a press is stopped by bars and panels, so a
 * drag may cross them.
 */
#include "annotation/drawing/MouseDispatch.h"

MouseTarget activeTool(const ToolFlags& t) {
  if (t.mask) return MouseTarget::Mask;
  if (t.highlight) return MouseTarget::Highlight;
  if (t.select) return MouseTarget::Select;
  if (t.move) return MouseTarget::Move;
  if (t.shape) return MouseTarget::Shape;
  if (t.pen) return MouseTarget::Pen;
  if (t.eraser) return MouseTarget::Eraser;
  return MouseTarget::None;
}

MouseTarget pressTarget(bool overPip, bool overBarOrPanel, const ToolFlags& tools) {
  if (overPip) return MouseTarget::PipDrag;
  if (overBarOrPanel) return MouseTarget::None;
  return activeTool(tools);
}

MouseTarget dragTarget(bool pipDragInProgress, const ToolFlags& tools) {
  if (pipDragInProgress) return MouseTarget::PipDrag;
  return activeTool(tools);
}

EventPoints eventPointsFor(Point2D viewPoint, Point2D scrollOrigin) {
  EventPoints e;
  e.p = viewPoint;
  // The cast drops the fraction toward zero: 12.9 becomes 12 and -0.5 becomes 0.
  e.i = {static_cast<double>(static_cast<long>(viewPoint.x)),
         static_cast<double>(static_cast<long>(viewPoint.y))};
  e.d = {scrollOrigin.x + e.i.x, scrollOrigin.y + e.i.y};
  return e;
}
