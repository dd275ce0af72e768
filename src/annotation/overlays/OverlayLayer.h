#pragma once
#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"

// Drawing of the mask and spotlight layer: w x h RGBA pixels written as they stand (no
// blending), so the spotlight's hole is alpha 0 and shows the picture beneath.

inline constexpr unsigned char kOverlayVeilAlpha = 179;  // 70 % opacity

// A new clear layer with the mask's box drawn when the tool is on with a mask code.
cv::Mat drawMaskLayer(const MyPaintObj& box, bool on, long code, int w, int h);

// A new layer veiled for the spotlight's code with the box left clear as an ellipse or a
// rectangle; clear when the tool is off.
cv::Mat drawSpotlightLayer(const MyPaintObj& box, bool on, long code, int w, int h);

bool isMaskCode(long code);
bool isSpotlightCode(long code);
bool isSpotlightCircle(long code);
// The 70 % variant of the same kind: 18 for a mask, 34 or 36 for a spotlight.
bool isTransparentOverlayCode(long code);
