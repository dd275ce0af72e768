#pragma once
#include <optional>
#include <vector>

#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// The band's canvas corners from its two stored view points, the clip origin o and the canvas
// height the band was started with: (X1, Y1) from the press point, (X2, Y2) from the last drag
// point, then P1 (minX, minY), P2 (minX, maxY), P3 (maxX, maxY), P4 (maxX, minY).
void placeBandCorners(MyPaintObj& band, Point2D clipOrigin);

// A point lies in the band when P1x <= x < P3x and P1y <= y < P3y: the right and bottom edges
// are outside, and a band of no width or height holds nothing.
bool bandContains(const MyPaintObj& band, float x, float y);

// Every defining point of a shape lies in the band; strokes and eraser samples never do.
bool isWhollyInsideBand(const MyPaintObj& shape, const MyPaintObj& band);

// The index of the shape the band selects: the largest bounding box among those wholly inside,
// the earliest on a tie. None when no shape is inside.
std::optional<std::size_t> searchSelection(const std::vector<MyPaintObjRef>& objs,
                                           const MyPaintObj& band);
