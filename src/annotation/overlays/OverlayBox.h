#pragma once
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// The mask's and the spotlight's box: a centre and two half sizes in view points (y up) inside
// the clip-view-size overlay area, with edges derived in view points and in overlay-layer pixels
// (y down). Free functions so that the box's rules are testable without widgets.

// A new box for a clip view of w x h points: centred, half sizes 150.
void initOverlayBox(MyPaintObj& box, int w, int h);

// Edges from the centre and the half sizes, in both spaces; h turns view y into layer y.
void deriveOverlayBoxEdges(MyPaintObj& box, int h);

// Pulls the centre back so the box lies inside (0, 0)-(w, h); the later test wins when the box
// is larger than the area. Half sizes are never changed. Records the area's size on the box.
void keepOverlayBoxInArea(MyPaintObj& box, int w, int h);

// One drag step that moves the box's centre to p, kept inside the area by its edges.
void moveOverlayBox(MyPaintObj& box, Point2D p, long code, int w, int h);

// One drag step of the lower-right handle from prev to p: the centre stays, so each point of
// pointer travel changes the box's size by two. Half sizes never go below 25.
void scaleOverlayBox(MyPaintObj& box, Point2D p, Point2D prev, long code, int w, int h);

inline constexpr float kOverlayBoxStartHalfSize = 150;
inline constexpr float kOverlayBoxMinHalfSize = 25;
