#pragma once
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// The eraser paints fully transparent pixels (all four channels 0) into the all-objects layer.
// previousPoint is the stroke's previous centre in canvas pixels: a press sets it, a drag moves
// it on, the release draws its last line and sets it back to (0, 0). Sizes scaled below 1 by a
// view change are drawn 1 pixel wide.

// A live eraser event: a filled disc of the eraser size at the sample's centre, then the press
// dot or the line from the previous centre. Returns the pixels it can have reached, anti-aliased
// edges included.
LayerRegion paintEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint);

// The same event replayed by a redraw: the dot or the line alone, which cover the disc. Returns
// the pixels it can have reached.
LayerRegion replayEraserSample(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint);

// The outline square that shows the eraser under the pointer, drawn on a cleared layer: black
// 2 pixels wide, then white 1 pixel wide, around canvas point (x, canvasH - y) of document point
// `documentPoint`, half side eraserSize / 2 in whole pixels.
void drawEraserOutline(cv::Mat& layer, Point2D documentPoint, double canvasH, long eraserSize);
