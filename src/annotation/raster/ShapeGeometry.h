#pragma once
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// Turns a shape's press point and current end point (whole view points) into its canvas
// geometry: the two canvas points, four vertices, bounding-box centre, half extents, corners and
// vertex offsets. Every field is rewritten from the two points; nothing accumulates between drag
// steps, and the committed shape keeps what the last step wrote. The press point is converted
// with the scroll offset of this moment, and nStreamH_withBlack turns document y into canvas y.
//
// Returns false, writing nothing, for a kind outside 97-106.
bool deriveShapeGeometry(MyPaintObj& shape, Point2D scrollOrigin);

// Stores the bounding box of a shape's extremes in whole pixels: corners P1..P4, the centre (the
// lower whole pixel of the midpoint) and the half extents (rounded down), so a box from x 200 to
// 261 has centre 230 and half width 30.
void storeBox(MyPaintObj& shape, float minX, float maxX, float minY, float maxY);
