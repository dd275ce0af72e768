#pragma once
// Drawing the committed annotations at camera-frame resolution for a snapshot. Pure functions
// over a copy of the objects taken on the main thread; they run on the snapshot thread and
// share nothing with the live drawing (their own spline and eraser point).
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"

// The layer's size: the camera frame's, turned a quarter when the picture is turned in
// software by 90 or 270 degrees (rotation index 1 or 3).
cv::Size snapshotAnnotationLayerSize(int frameW, int frameH, bool isSupportSWRotate, long rotateIndex);

// Frame pixels per picture pixel for an object taken over a picture of streamW x streamH
// shown in a layer of layerW x layerH; 0 when the object carries no picture size.
float snapshotAnnotationScale(int layerW, int layerH, int streamW, int streamH);

// A line width scaled to frame pixels, truncated; a width that scales below 1 is drawn 1 wide.
int snapshotScaledThickness(float scale, long thickness);

// Draws every object of `objs` in order into `matSnapshotAnnotations` (CV_8UC4 in red, green,
// blue, alpha order, transparent, at the size above): shapes and strokes in their colours, the
// highlighter at alpha 102, eraser samples clearing what lies before them; disappearing ink
// and other kinds are skipped. Each object's canvas geometry is mapped to frame pixels by its
// own picture and clip-view sizes. `nSpline_int` is the number of segments per stroke.
void draw_SnapshotAnnotations_fromAllObjs(cv::Mat& matSnapshotAnnotations, const std::vector<MyPaintObj>& objs,
                                          int nSpline_int);
