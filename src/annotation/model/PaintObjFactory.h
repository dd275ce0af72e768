#pragma once
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/ViewGeometry.h"

// How each kind of annotation object is made: which fields it gets when it is made; every other
// field stays zero. The mouse handling and the tool buttons call these with the current tool
// choice and the colour well's colour.

// The event that made an ink or eraser sample.
enum class PenEvent { MouseDown, MouseDragged, MouseUp };

// The shape being drawn; its geometry is filled during the drag (ShapeGeometry.h).
MyPaintObjRef makeShapeObj(const ViewGeometry& view, long shapeCode, long lineThickness,
                           const PaintColor& wellColor, Point2D pressPoint,
                           bool pressInsidePicture);

// A smooth (113) or highlighter (114) stroke whose one point is the press's canvas pixel.
MyPaintObjRef makePenObj(const ViewGeometry& view, long penCode, long lineThickness,
                         const PaintColor& wellColor, MyPenPos_4CV pressPixel);

// Ticks of 0.2 s over which an ink sample fades, by the duration choice 0-3 (3, 5, 10, 20 s);
// any other choice fades like the first.
int disappearInkFadeTicks(long durationIndex);

// One disappearing-ink sample at the event's canvas pixel; viewPoint is the untruncated pointer.
MyPaintObjRef makeDisappearInkSample(const ViewGeometry& view, long lineThickness,
                                     const PaintColor& wellColor, PenEvent event, Point2D viewPoint,
                                     float canvasX, float canvasY, long durationIndex);

// One eraser sample; viewPoint is the pointer as given, fraction included.
MyPaintObjRef makeEraserSample(const ViewGeometry& view, long eraserSize, PenEvent event,
                               Point2D viewPoint);

// The rubber band of the Select tool; its corners are set while it is dragged.
MyPaintObjRef makeSelectRange(const ViewGeometry& view, Point2D pressPoint,
                              bool pressInsidePicture);

// The mask or spotlight box, 300 x 300 in the middle of the clip view.
MyPaintObjRef makeOverlayBox(long code, int clipViewW, int clipViewH);
