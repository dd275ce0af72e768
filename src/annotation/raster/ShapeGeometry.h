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
