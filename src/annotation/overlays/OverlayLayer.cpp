/*
 * Draws the mask and the spotlight into a layer of red, green, blue and alpha, and sorts tool
 * codes into their kinds. The mask is a filled box on a clear background; the spotlight is a clear
 * hole in a dark one. The caller first fills the layer with the matching background, then calls
 * the drawing function, whose returned region tells which pixels were touched, so that later only
 * those need clearing.
 */
#include "annotation/overlays/OverlayLayer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"

bool isMaskCode(long code) { return code == ObjType_Mask || code == ObjType_MaskTransparent; }

bool isSpotlightCode(long code) {
  return code == ObjType_HighlightCircleBlack || code == ObjType_HighlightCircleTransparent ||
         code == ObjType_HighlightRectBlack || code == ObjType_HighlightRectTransparent;
}

bool isSpotlightCircle(long code) {
  return code == ObjType_HighlightCircleBlack || code == ObjType_HighlightCircleTransparent;
}

bool isTransparentOverlayCode(long code) {
  return code == ObjType_MaskTransparent || code == ObjType_HighlightCircleTransparent ||
         code == ObjType_HighlightRectTransparent;
}

namespace {

// Both corners are filled (8-connected, no blended edge): the box covers the pixels between
// them, ends included.
LayerRegion fillBox(cv::Mat& layer, const MyPaintObj& box, const cv::Scalar& colour) {
  // Edges are truncated to whole pixels. The fill includes both corners but the region excludes
  // its far corner, hence the + 1: edges 250 and 550 fill 301 pixels, and the region ends at 551.
  const cv::Point a(static_cast<int>(box.fMH_minX_cv), static_cast<int>(box.fMH_minY_cv));
  const cv::Point b(static_cast<int>(box.fMH_maxX_cv), static_cast<int>(box.fMH_maxY_cv));
  cv::rectangle(layer, a, b, colour, cv::FILLED, cv::LINE_8, 0);
  return cv::Rect(cv::Point(std::min(a.x, b.x), std::min(a.y, b.y)),
                  cv::Point(std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1));
}

}  // namespace

cv::Scalar maskBackground() { return cv::Scalar::all(0); }

LayerRegion drawMaskBox(cv::Mat& layer, const MyPaintObj& box, bool on, long code) {
  // An empty region means that nothing was drawn and the layer still holds its background.
  if (!on || !isMaskCode(code)) return {};
  return fillBox(layer, box, cv::Scalar(0, 0, 0, code == ObjType_Mask ? 255 : kOverlayVeilAlpha));
}

cv::Scalar spotlightBackground(bool on, long code) {
  // With the tool off the alpha is 0, the same clear layer as the mask's background. While on, any
  // code but the two transparent ones gives 255.
  const double alpha = !on ? 0 : (code == ObjType_HighlightCircleTransparent || code == ObjType_HighlightRectTransparent)
                                     ? kOverlayVeilAlpha
                                     : 255;
  return cv::Scalar(0, 0, 0, alpha);
}

LayerRegion cutSpotlightHole(cv::Mat& layer, const MyPaintObj& box, bool on, long code) {
  if (!on) return {};
  if (isSpotlightCircle(code)) {
    const cv::Point centre(static_cast<int>(box.fMH_CX_cv), static_cast<int>(box.fMH_CY_cv));
    const cv::Size axes(static_cast<int>(box.fMH_AL), static_cast<int>(box.fMH_AS));
    // The fill overwrites pixels instead of blending, so colour and alpha 0 really remove the dark
    // background. The axes are half sizes, as the box stores them.
    cv::ellipse(layer, centre, axes, 0, 0, 360, cv::Scalar(0, 0, 0, 0), cv::FILLED, cv::LINE_8, 0);
    // The image library fills the polygon through the ellipse's points every few degrees; a
    // pixel of room on every side for their rounding.
    std::vector<cv::Point> points;
    cv::ellipse2Poly(centre, cv::Size(std::abs(axes.width), std::abs(axes.height)), 0, 0, 360, 5, points);
    LayerRegion hole;
    // The region follows the ellipse's outline rather than its bounding box, so the corners
    // outside the hole do not count as touched.
    hole.addConvexPolygon(std::vector<cv::Point2d>(points.begin(), points.end()), 1);
    return hole;
  }
  if (isSpotlightCode(code)) return fillBox(layer, box, cv::Scalar(0, 0, 0, 0));
  return {};
}
