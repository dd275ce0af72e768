#pragma once
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/raster/CatmullRomSpline.h"

enum class StrokeLineType { AntiAliased, EightConnected };

// Draws a freehand stroke smooth: the points become the control points of `spline` (reset
// first), which is sampled at t = i / segments for i = 0 .. segments - 1 and the samples joined by
// straight lines starting from point 0. The number of segments does not depend on the number of
// points; samples on one pixel give zero-length segments, drawn as round dots of the thickness.
// No points, no stroke.
void drawStrokeThroughSpline(cv::Mat& layer, CatmullRomSpline& spline,
                             const std::vector<cv::Point>& points, int segments,
                             const cv::Scalar& color, int thickness, StrokeLineType lineType);
