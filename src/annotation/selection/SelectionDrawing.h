#pragma once
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/model/MyPaintObj.h"

// The rubber band between its two canvas corners: a black outline of 2 pixels under white
// dashes of 1 pixel. Returns where it drew.
LayerRegion drawSelectionBand(cv::Mat& layer, const MyPaintObj& band);

// The selected shape in its own colour and thickness, the dashed frame around its bounding box
// and a filled white 7 x 7 handle centred on each vertex. A kind that cannot be selected draws
// nothing. Returns where it drew.
LayerRegion drawSelectedShapeWithFrame(cv::Mat& layer, const MyPaintObj& shape);
