#pragma once
#include "annotation/model/Point2D.h"

// Which gesture a mouse button event belongs to.
enum class MouseTarget { None, PipDrag, Mask, Highlight, Select, Move, Shape, Pen, Eraser };

// The tool flags of the left tool panel; at most one is on.
struct ToolFlags {
  bool mask = false, highlight = false, select = false, move = false, shape = false,
       pen = false, eraser = false;
};

// The first tool on, in the order mask, spotlight, select, move, shape, pen, eraser.
MouseTarget activeTool(const ToolFlags& tools);

// A press: on the picture-in-picture view it drags that view whatever lies beneath; over the
// upper bar's frame or a panel it is ignored (None); otherwise the active tool takes it.
MouseTarget pressTarget(bool overPip, bool overBarOrPanel, const ToolFlags& tools);

// A drag step or release: the picture-in-picture drag while it lasts, else the active tool.
MouseTarget dragTarget(bool pipDragInProgress, const ToolFlags& tools);

// The points of one button event: p the pointer in view coordinates as given, (ix, iy) p
// truncated toward zero, d the document point (scroll origin plus the truncated point, y up).
struct EventPoints {
  Point2D p;
  Point2D i;
  Point2D d;
};
EventPoints eventPointsFor(Point2D viewPoint, Point2D scrollOrigin);
