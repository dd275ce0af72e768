/*
 * Draws overlays into four-channel layers and checks them by single pixels and by counts. A mask
 * starts from a clear layer and paints its box; a spotlight starts from a veil and cuts its box
 * out, so the same box gives opposite pictures. The on flag and the variant code decide the veil
 * and what is drawn, and a code that belongs to the other overlay draws no box and cuts no hole.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayBox.h"
#include "annotation/overlays/OverlayLayer.h"

namespace {

MyPaintObj centredBox() {
  MyPaintObj box;
  initOverlayBox(box, 1000, 700);
  return box;
}

// OpenCV takes the row first, so x and y change places here.
cv::Vec4b at(const cv::Mat& m, int x, int y) { return m.at<cv::Vec4b>(y, x); }

// A whole layer of the overlay's background with its box drawn on it.
cv::Mat drawMaskLayer(const MyPaintObj& box, bool on, long code, int w, int h) {
  cv::Mat layer(h, w, CV_8UC4, maskBackground());
  drawMaskBox(layer, box, on, code);
  return layer;
}

cv::Mat drawSpotlightLayer(const MyPaintObj& box, bool on, long code, int w, int h) {
  // The background needs the flag and the code too, since the veil's opacity depends on them; the
  // mask's background takes neither.
  cv::Mat layer(h, w, CV_8UC4, spotlightBackground(on, code));
  cutSpotlightHole(layer, box, on, code);
  return layer;
}

// Counts black pixels of exactly this alpha. A pixel of another colour is not counted, so counts
// that add up to the whole layer also prove that nothing else was drawn.
int pixelsWithAlpha(const cv::Mat& m, unsigned char alpha) {
  int n = 0;
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x)
      if (at(m, x, y) == cv::Vec4b(0, 0, 0, alpha)) ++n;
  return n;
}

TEST(MaskLayer, OpaqueMaskFillsColumns350To650AndRows200To500) {
  const cv::Mat m = drawMaskLayer(centredBox(), true, ObjType_Mask, 1000, 700);
  ASSERT_EQ(m.cols, 1000);
  ASSERT_EQ(m.rows, 700);
  // Both end columns and both end rows belong to the box: 350 to 650 is 301 pixels, not 300.
  EXPECT_EQ(pixelsWithAlpha(m, 255), 301 * 301);
  EXPECT_EQ(pixelsWithAlpha(m, 0), 1000 * 700 - 301 * 301);
  EXPECT_EQ(at(m, 350, 200), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(at(m, 650, 500), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(at(m, 349, 350), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(at(m, 651, 350), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(at(m, 500, 199), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(at(m, 500, 501), cv::Vec4b(0, 0, 0, 0));
}

TEST(MaskLayer, TransparentMaskIs70PercentOpaque) {
  const cv::Mat m = drawMaskLayer(centredBox(), true, ObjType_MaskTransparent, 1000, 700);
  // 0.7 x 255 is 178.5 and 179 is expected; cvRound, which takes halves to the even neighbour,
  // would give 178.
  EXPECT_EQ(pixelsWithAlpha(m, 179), 301 * 301);
}

TEST(MaskLayer, OffOrUnknownCodeLeavesTheLayerClear) {
  EXPECT_EQ(pixelsWithAlpha(drawMaskLayer(centredBox(), false, ObjType_Mask, 1000, 700), 0), 700000);
  EXPECT_EQ(pixelsWithAlpha(drawMaskLayer(centredBox(), true, ObjType_HighlightRectBlack, 1000, 700), 0), 700000);
}

TEST(SpotlightLayer, CircleVeilsAt70PercentAndLeavesTheEllipseClear) {
  const cv::Mat m = drawSpotlightLayer(centredBox(), true, ObjType_HighlightCircleTransparent, 1000, 700);
  const cv::Vec4b veil(0, 0, 0, 179), hole(0, 0, 0, 0);
  EXPECT_EQ(at(m, 0, 0), veil);
  EXPECT_EQ(at(m, 500, 350), hole);
  EXPECT_EQ(at(m, 650, 350), hole);  // end of the horizontal half axis
  EXPECT_EQ(at(m, 651, 350), veil);
  EXPECT_EQ(at(m, 500, 200), hole);
  EXPECT_EQ(at(m, 500, 199), veil);
  // This pixel is 140 from the centre in both directions, about 198 away, beyond the radius of
  // 150.
  EXPECT_EQ(at(m, 360, 210), veil);  // inside the bounding box, outside the circle
  // Only the two values occur, and the hole is about pi x 150 x 150 pixels.
  const int holes = pixelsWithAlpha(m, 0);
  EXPECT_EQ(holes + pixelsWithAlpha(m, 179), 700000);
  // The tolerance of 1200 is a little more than one pixel along the circumference of about 942.
  EXPECT_NEAR(holes, 70686, 1200);
}

TEST(SpotlightLayer, OpaqueCircleVeilsFully) {
  const cv::Mat m = drawSpotlightLayer(centredBox(), true, ObjType_HighlightCircleBlack, 1000, 700);
  EXPECT_EQ(at(m, 0, 0), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(at(m, 500, 350), cv::Vec4b(0, 0, 0, 0));
}

TEST(SpotlightLayer, RectangleLeavesColumns350To650AndRows200To500Clear) {
  for (const auto& [code, alpha] : {std::pair{ObjType_HighlightRectBlack, 255}, std::pair{ObjType_HighlightRectTransparent, 179}}) {
    const cv::Mat m = drawSpotlightLayer(centredBox(), true, code, 1000, 700);
    EXPECT_EQ(pixelsWithAlpha(m, 0), 301 * 301) << code;
    EXPECT_EQ(pixelsWithAlpha(m, static_cast<unsigned char>(alpha)), 700000 - 301 * 301) << code;
    // The circle leaves this pixel veiled, so it tells the two hole shapes apart.
    EXPECT_EQ(at(m, 360, 210), cv::Vec4b(0, 0, 0, 0)) << code;
    EXPECT_EQ(at(m, 349, 350)[3], alpha) << code;
  }
}

TEST(SpotlightLayer, OffIsClearAndAnUnknownCodeVeilsWithoutAHole) {
  EXPECT_EQ(pixelsWithAlpha(drawSpotlightLayer(centredBox(), false, ObjType_HighlightRectBlack, 1000, 700), 0), 700000);
  // Unlike the mask, which stays clear on an unknown code, the spotlight covers the whole layer at
  // full opacity.
  EXPECT_EQ(pixelsWithAlpha(drawSpotlightLayer(centredBox(), true, ObjType_Mask, 1000, 700), 255), 700000);
}

}  // namespace
