/*
 * Checks the arithmetic that sizes a picture for the preview, using plain numbers and no window or
 * frame. The results feed one another: the turned size gives the fit, the fit and the canvas
 * budget bound the zoom that is drawn, and the zoomed size determines the canvas.
 */
#include <gtest/gtest.h>

#include "camera/preview/PreviewGeometry.h"

namespace {
// Far above the zoom limit of six, so the canvas budget never decides the result where this is
// passed.
constexpr float kNoBudgetLimit = 1000.0f;
}

TEST(PreviewGeometry, QuarterTurnsSwapTheSidesAndTheFitUsesThem) {
  const PictureSize turned = orientedSize(1920, 1080, 1);
  EXPECT_EQ(turned.width, 1080);
  EXPECT_EQ(turned.height, 1920);
  EXPECT_EQ(orientedSize(1920, 1080, 3).width, 1080);
  // Only 1 and 3 swap the sides; other indices, even odd ones such as 5 and 9, keep the width.
  for (long index : {0L, 2L, 4L, 5L, 9L}) EXPECT_EQ(orientedSize(1920, 1080, index).width, 1920);
  // The tighter side wins: 1000/1080 is about 0.93, 960/1920 is 0.5.
  EXPECT_FLOAT_EQ(fitValue(1000, 960, turned.width, turned.height), 0.5f);
}

TEST(PreviewGeometry, ZoomIsHeldBetweenTheFitOrOneAndSix) {
  const struct {
    long status;
    float stored, fit, drawn;
  } cases[] = {
      {PreviewStatus_Fit, 3.0f, 0.75f, 0.75f},
      {PreviewStatus_1by1, 3.0f, 0.75f, 1.0f},
      {PreviewStatus_Zoom, 7.0f, 0.75f, 6.0f},
      {PreviewStatus_Zoom, 6.0f, 0.75f, 6.0f},
      {PreviewStatus_Zoom, 0.3f, 0.5f, 0.5f},   // picture larger than the clip view
      {PreviewStatus_Zoom, 0.8f, 2.0f, 1.0f},   // picture smaller than the clip view
      {PreviewStatus_Zoom, 1.5f, 2.0f, 1.5f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(effectiveZoom(c.status, c.stored, c.fit, kNoBudgetLimit), c.drawn)
        << c.status << " " << c.stored << " " << c.fit;
}

TEST(PreviewGeometry, ZoomStepsFromTheFitViewStartAtTheFit) {
  // Zoom in from the fit view with fit 0.75: the fit view stores 0.75, the step makes 0.95.
  float stored = effectiveZoom(PreviewStatus_Fit, 0.0f, 0.75f, kNoBudgetLimit);
  stored += 0.2f;
  EXPECT_FLOAT_EQ(effectiveZoom(PreviewStatus_Zoom, stored, 0.75f, kNoBudgetLimit), 0.95f);
  // Zoom out from 1.0 with fit 0.5: 0.8, 0.6, 0.4, drawn (and stored back) at 0.5.
  stored = 1.0f;
  for (float expected : {0.8f, 0.6f}) {
    stored -= 0.2f;
    // Each drawn value is stored back, so the next step counts from what was shown.
    stored = effectiveZoom(PreviewStatus_Zoom, stored, 0.5f, kNoBudgetLimit);
    EXPECT_NEAR(stored, expected, 1e-6);
  }
  stored -= 0.2f;
  EXPECT_FLOAT_EQ(effectiveZoom(PreviewStatus_Zoom, stored, 0.5f, kNoBudgetLimit), 0.5f);
}

TEST(PreviewGeometry, DeepZoomOfALargePictureKeepsTheCanvasWithinItsBudget) {
  const int wc = 1920, hc = 1080, w0 = 4192, h0 = 3104;
  const float largest = largestZoomWithinCanvasBudget(wc, hc, w0, h0);
  const float fit = fitValue(wc, hc, w0, h0);
  // At zoom 6 the canvas would be about 27072 x 19704, so the budget has to lower it.
  const float zoom = effectiveZoom(PreviewStatus_Zoom, 6.0f, fit, largest);
  EXPECT_LT(zoom, 6.0f);
  EXPECT_GT(zoom, 1.5f);
  const CanvasGeometry canvas = canvasFor(wc, hc, w0 * double(zoom), h0 * double(zoom));
  EXPECT_LE(canvas.width, kMaxCanvasSide);
  EXPECT_LE(canvas.height, kMaxCanvasSide);
  EXPECT_LE(double(canvas.width) * canvas.height, kMaxCanvasPixels * 1.001);
  // A small picture keeps the full zoom range.
  EXPECT_GE(largestZoomWithinCanvasBudget(1001, 601, 640, 360), 6.0f);
}

TEST(PreviewGeometry, CanvasCentresThePictureWithHalfTheClipViewAsMargin) {
  // The odd sizes and fractions expose the rounding: margins truncate (1001/2 to 500) and so does
  // the canvas size, while the picture keeps its 1066.5.
  const CanvasGeometry canvas = canvasFor(1001, 601, 1066.5, 600.25);
  EXPECT_EQ(canvas.width, 1001 + 1066);
  EXPECT_EQ(canvas.height, 601 + 600);
  EXPECT_DOUBLE_EQ(canvas.picture.x, 500);
  EXPECT_DOUBLE_EQ(canvas.picture.y, 300);
  EXPECT_DOUBLE_EQ(canvas.picture.width, 1066.5);
  EXPECT_TRUE(canvas.picture.contains(500, 300));
  EXPECT_FALSE(canvas.picture.contains(499.9, 300));
  // The left edge belongs to the picture, the right edge does not.
  EXPECT_FALSE(canvas.picture.contains(500 + 1066.5, 400));
}
