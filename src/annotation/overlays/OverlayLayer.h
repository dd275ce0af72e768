#pragma once
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/model/MyPaintObj.h"

// Drawing of the mask and spotlight layer: RGBA pixels of the clip-view size written as they
// stand (no blending), so the spotlight's hole is alpha 0 and shows the picture beneath. The
// layer holds its background everywhere but the box; the box is drawn on that background.

inline constexpr unsigned char kOverlayVeilAlpha = 179;  // 70 % opacity

// The mask's background: clear.
cv::Scalar maskBackground();
// The mask's box, when the tool is on with a mask code, on a layer of the mask's background.
// Returns where it drew.
LayerRegion drawMaskBox(cv::Mat& layer, const MyPaintObj& box, bool on, long code);

// The spotlight's background: the veil of its code when the tool is on, otherwise clear.
cv::Scalar spotlightBackground(bool on, long code);
// The spotlight's box left clear as an ellipse or a rectangle, when the tool is on with a
// spotlight code, on a layer of the spotlight's background. Returns where it drew.
LayerRegion cutSpotlightHole(cv::Mat& layer, const MyPaintObj& box, bool on, long code);

bool isMaskCode(long code);
bool isSpotlightCode(long code);
bool isSpotlightCircle(long code);
// The 70 % variant of the same kind: 18 for a mask, 34 or 36 for a spotlight.
bool isTransparentOverlayCode(long code);
