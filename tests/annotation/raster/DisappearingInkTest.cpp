/*
 * Checks how finished strokes of disappearing ink lose alpha step by step, and how fading and
 * unfinished strokes are painted on a canvas layer. The tests build strokes as flat sample lists,
 * in which a press opens a stroke and a release closes it, and put several strokes in one list by
 * appending. fadeDisappearInk works on such a list in place and in the end drops its samples;
 * drawFadingInk then paints what the list still holds. Samples are held by pointer, so an alpha
 * set on a sample afterwards is the one that gets drawn.
 */
#include <gtest/gtest.h>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/DisappearingInk.h"

namespace {

const PaintColor kGreen{0, 1, 0, 1};

// The canvas has the size of the 300 x 200 layers drawn on below, so a sample made for a pixel is
// read back at the same coordinates.
ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = 300;
  v.canvasH = 200;
  return v;
}

// One finished stroke: press, drags, release along the given canvas pixels.
AnnotationState::PaintObjList inkStroke(std::vector<cv::Point> pixels, long duration = 0,
                                        long thickness = 6) {
  AnnotationState::PaintObjList samples;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The first index is tested before the last, so a list of one pixel yields a press without a
    // release.
    const PenEvent event = i == 0 ? PenEvent::MouseDown
                           : i + 1 == pixels.size() ? PenEvent::MouseUp
                                                   : PenEvent::MouseDragged;
    samples.push_back(makeDisappearInkSample(view(), thickness, kGreen, event, {}, pixels[i].x,
                                             pixels[i].y, duration));
  }
  return samples;
}

// Takes x before y, while the matrix itself is indexed by row and then column.
cv::Vec4b at(const cv::Mat& layer, int x, int y) { return layer.at<cv::Vec4b>(y, x); }

}  // namespace

struct FadeCase {
  long duration;
  int ticks;
};
class InkFading : public ::testing::TestWithParam<FadeCase> {};

TEST_P(InkFading, VisibleForNMinusOneStepsZeroAtNPlusOneGoneAtNPlusTwo) {
  const auto [duration, n] = GetParam();
  auto fading = inkStroke({{10, 10}, {50, 50}}, duration);
  // After n - 1 steps about one step's worth of alpha remains, 153 / 100 = 1.53 in the slowest
  // case, hence the bound of 0.5.
  for (int step = 1; step < n; ++step) {
    fadeDisappearInk(fading);
    ASSERT_EQ(fading.size(), 2u);
    EXPECT_GT(fading[0]->fAlphaChannel, 0.5f) << "step " << step;
  }
  fadeDisappearInk(fading);  // step N: a single-precision remainder
  ASSERT_EQ(fading.size(), 2u);
  EXPECT_GT(fading[0]->fAlphaChannel, 0.0f);
  EXPECT_LT(fading[0]->fAlphaChannel, 0.0001f);
  fadeDisappearInk(fading);  // step N + 1
  ASSERT_EQ(fading.size(), 2u);
  EXPECT_EQ(fading[0]->fAlphaChannel, 0.0f);
  fadeDisappearInk(fading);  // step N + 2
  EXPECT_TRUE(fading.empty());
}

// Duration 7 is expected to fade in 15 steps, just as duration 0 does.
INSTANTIATE_TEST_SUITE_P(Durations, InkFading,
                         ::testing::Values(FadeCase{0, 15}, FadeCase{1, 25}, FadeCase{2, 50},
                                           FadeCase{3, 100}, FadeCase{7, 15}));

TEST(InkFading, StrokesKeepTheirOwnRatesAndOrder) {
  auto fading = inkStroke({{10, 10}, {50, 50}}, 0);
  const auto slow = inkStroke({{60, 10}, {90, 50}}, 3);
  fading.insert(fading.end(), slow.begin(), slow.end());
  fadeDisappearInk(fading);
  ASSERT_EQ(fading.size(), 4u);
  EXPECT_FLOAT_EQ(fading[0]->fAlphaChannel, 153.0f - 10.2f);
  EXPECT_FLOAT_EQ(fading[2]->fAlphaChannel, 153.0f - 1.53f);
  // Compares pointers: the list must still hold the very same sample object in its old place.
  EXPECT_EQ(fading[3], slow[1]);
}

TEST(InkDrawing, AStrokeIsDrawnAtItsReleaseSamplesAlpha) {
  auto fading = inkStroke({{20, 100}, {150, 100}, {280, 100}});
  fadeDisappearInk(fading);
  cv::Mat layer = makeCanvasLayer(300, 200);
  CatmullRomSpline spline;
  drawFadingInk(layer, fading, spline, 5000);
  EXPECT_EQ(at(layer, 150, 100), cv::Vec4b(0, 255, 0, 143));  // 153 - 10.2, rounded
}

TEST(InkDrawing, ASpentStrokeClearsAWiderBandOfTheStrokesBeforeIt) {
  auto fading = inkStroke({{150, 10}, {150, 190}}, 3, 10);  // slow, vertical
  auto spent = inkStroke({{20, 100}, {280, 100}}, 0, 6);
  for (auto& s : spent) s->fAlphaChannel = 0;
  // The spent stroke has to follow the slow one, because it clears only what was painted before
  // it.
  fading.insert(fading.end(), spent.begin(), spent.end());
  cv::Mat layer = makeCanvasLayer(300, 200);
  CatmullRomSpline spline;
  drawFadingInk(layer, fading, spline, 5000);
  EXPECT_EQ(at(layer, 150, 100)[3], 0);    // crossing cleared
  // A band 6 wide reaches about 3 px from row 100 and would miss row 104; one 10 wide reaches
  // about 5.
  EXPECT_EQ(at(layer, 150, 104)[3], 0);    // 6 + 4 wide
  EXPECT_EQ(at(layer, 150, 150)[3], 153);  // elsewhere the slow stroke stays
}

TEST(InkDrawing, SamplesBeforeTheFirstPressJoinTheNextStroke) {
  auto fading = inkStroke({{20, 50}, {280, 50}});
  fading.erase(fading.begin());  // a press outside the picture left no press sample
  cv::Mat layer = makeCanvasLayer(300, 200);
  CatmullRomSpline spline;
  drawFadingInk(layer, fading, spline, 5000);
  EXPECT_EQ(at(layer, 280, 50), cv::Vec4b(0, 255, 0, 153));  // a dot at the release point
}

TEST(InkDrawing, StrokeInProgressUsesItsLastSample) {
  auto dragged = inkStroke({{20, 100}, {150, 100}, {280, 100}});
  cv::Mat layer = makeCanvasLayer(300, 200);
  CatmullRomSpline spline;
  drawInkInProgress(layer, dragged, spline, 5000);
  EXPECT_EQ(at(layer, 150, 100), cv::Vec4b(0, 255, 0, 153));
  cv::Mat untouched = makeCanvasLayer(300, 200);
  drawInkInProgress(untouched, {}, spline, 5000);
  EXPECT_EQ(cv::countNonZero(untouched.reshape(1)), 0);
}

TEST(InkDrawing, EverythingDrawnLiesInTheAreaItGives) {
  auto fading = inkStroke({{30, 40}, {90, 160}, {200, 30}}, 0, 20);
  auto second = inkStroke({{250, 180}, {260, 120}}, 0, 6);
  fading.insert(fading.end(), second.begin(), second.end());
  cv::Mat layer = makeCanvasLayer(300, 200);
  CatmullRomSpline spline;
  const LayerRegion reached = drawFadingInk(layer, fading, spline, 5000);
  // Wiping a clone leaves the layer intact for the later check that something was drawn at all.
  cv::Mat outside = layer.clone();
  int area = 0;
  for (const cv::Rect& r : reached.rects(layer.size())) {
    outside(r).setTo(cv::Scalar::all(0));
    // Overlapping rectangles would be counted twice, so this sum can overstate the covered area
    // but not understate it.
    area += r.area();
  }
  EXPECT_EQ(cv::countNonZero(outside.reshape(1)), 0);
  EXPECT_GT(cv::countNonZero(layer.reshape(1)), 0);
  EXPECT_LT(area, 300 * 200);  // not the whole canvas
}
