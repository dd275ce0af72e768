#pragma once
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// Dash parameter of a dashed-line shape and head angle of both arrow kinds.
inline constexpr int kShapeDashParameter = 10;
inline constexpr int kShapeArrowHeadDegrees = 30;

// Draws a shape (kinds 97-106) from its stored geometry, every coordinate truncated to a whole
// pixel: rectangles from the two canvas points, ellipses from the centre and half extents,
// triangles through vertices 1-3, lines from vertex 1 to vertex 2. Filled kinds use thickness
// -1, the others the shape's own. Any other kind draws nothing.
void drawShapeObj(cv::Mat& layer, const MyPaintObj& shape);

// The pixels drawShapeObj can reach for the shape as it stands, anti-aliased edges, round caps
// and arrow heads included: the band along each edge of an outline, the whole figure of a filled
// kind. Empty for any other kind.
LayerRegion shapeDrawingArea(const MyPaintObj& shape);

// The pixels a rectangle outline between two corners, drawn `thickness` wide, can reach: the
// bands along its four edges.
LayerRegion rectOutlineArea(cv::Point corner1, cv::Point corner2, int thickness);

// One drag step of the shape being drawn: the shape's geometry is derived with the current
// scroll offset and the shape alone is drawn on the painting-object layer, which the caller has
// cleared. Returns where it drew. An unknown kind draws nothing and leaves the shape untouched.
// Showing the layer is the caller's.
LayerRegion drawShapeBeingDrawn(cv::Mat& paintingLayer, MyPaintObj& shape, Point2D scrollOrigin);
