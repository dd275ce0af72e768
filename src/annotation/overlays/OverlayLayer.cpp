#include "annotation/overlays/OverlayLayer.h"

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

void fillBox(cv::Mat& layer, const MyPaintObj& box, const cv::Scalar& colour) {
  cv::rectangle(layer,
                cv::Point(static_cast<int>(box.fMH_minX_cv), static_cast<int>(box.fMH_minY_cv)),
                cv::Point(static_cast<int>(box.fMH_maxX_cv), static_cast<int>(box.fMH_maxY_cv)), colour,
                cv::FILLED, cv::LINE_8, 0);
}

}  // namespace

cv::Mat drawMaskLayer(const MyPaintObj& box, bool on, long code, int w, int h) {
  cv::Mat layer(h, w, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  if (on && isMaskCode(code))
    fillBox(layer, box, cv::Scalar(0, 0, 0, code == ObjType_Mask ? 255 : kOverlayVeilAlpha));
  return layer;
}

cv::Mat drawSpotlightLayer(const MyPaintObj& box, bool on, long code, int w, int h) {
  const double alpha = !on ? 0 : (code == ObjType_HighlightCircleTransparent || code == ObjType_HighlightRectTransparent)
                                     ? kOverlayVeilAlpha
                                     : 255;
  cv::Mat layer(h, w, CV_8UC4, cv::Scalar(0, 0, 0, alpha));
  if (!on) return layer;
  if (isSpotlightCircle(code)) {
    cv::ellipse(layer, cv::Point(static_cast<int>(box.fMH_CX_cv), static_cast<int>(box.fMH_CY_cv)),
                cv::Size(static_cast<int>(box.fMH_AL), static_cast<int>(box.fMH_AS)), 0, 0, 360,
                cv::Scalar(0, 0, 0, 0), cv::FILLED, cv::LINE_8, 0);
  } else if (isSpotlightCode(code)) {
    fillBox(layer, box, cv::Scalar(0, 0, 0, 0));
  }
  return layer;
}
