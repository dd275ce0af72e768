#pragma once
#include "annotation/model/Point2D.h"
#include "platform/ui/ViewGeometry.h"

// The picture-in-picture view's frame while dragged: centred on the truncated pointer (ix, iy),
// held inside the clip area of clipW x clipH points, its size unchanged.
platform::ViewRect draggedPipFrame(Point2D i, double width, double height, double clipW, double clipH);

// The scroll origin of the canvas after one pan step from prev to the pointer i: the canvas
// follows the pointer, the origin held between 0 and the picture's size.
Point2D pannedScrollOrigin(Point2D visibleOrigin, Point2D i, Point2D prev, double pictureW, double pictureH);
