#pragma once
#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"
#include "annotation/model/ViewGeometry.h"

// Dash parameter of a dashed-line shape and head angle of both arrow kinds.
inline constexpr int kShapeDashParameter = 10;
inline constexpr int kShapeArrowHeadDegrees = 30;

// Draws a shape (kinds 97-106) from its stored geometry, every coordinate truncated to a whole
// pixel: rectangles from the two canvas points, ellipses from the centre and half extents,
// triangles through vertices 1-3, lines from vertex 1 to vertex 2. Filled kinds use thickness
// -1, the others the shape's own. Any other kind draws nothing.
void drawShapeObj(cv::Mat& layer, const MyPaintObj& shape);

// One drag step of the shape being drawn: the painting-object layer is replaced by a fresh
// transparent one of the canvas size, the shape's geometry is derived with the current scroll
// offset, and the shape alone is drawn on it. An unknown kind leaves the layer empty and the
// shape untouched. Showing the layer is the caller's.
void renderShapeBeingDrawn(cv::Mat& paintingLayer, MyPaintObj& shape, const ViewGeometry& view);
