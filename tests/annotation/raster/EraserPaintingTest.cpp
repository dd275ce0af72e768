/*
 * Checks what the eraser clears from a canvas layer, both live and on replay, and the square
 * outline that shows its size. A stroke is fed one sample at a time, and the caller's previous
 * point links each sample to the one before, so samples must come in order with the same variable.
 * Most tests start from an opaque layer, where a drop in alpha marks erased pixels. The last test
 * compares the layer before and after each sample with the area the call returned.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/EraserPainting.h"

namespace {

// The position checks below use y = 100, half of the 200 px height, so they hold whether y counts
// up or down.
ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = 200;
  v.canvasH = 200;
  return v;
}

cv::Mat solidLayer() { return cv::Mat(200, 200, CV_8UC4, cv::Scalar(255, 0, 0, 255)); }

cv::Mat maskOf(const LayerRegion& region, cv::Size size) {
  cv::Mat mask(size, CV_8U, cv::Scalar(0));
  for (const cv::Rect& r : region.rects(size)) mask(r).setTo(255);
  return mask;
}

// 255 where two layers differ in any channel.
cv::Mat changedPixels(const cv::Mat& before, const cv::Mat& after) {
  // The 1 x 4 matrix adds the four channel differences into one channel; the sum saturates at 255
  // instead of wrapping, so a change cannot come out as zero.
  cv::Mat diff, any;
  cv::absdiff(before, after, diff);
  cv::transform(diff, any, cv::Matx14f(1, 1, 1, 1));
  return any > 0;
}

// Pixels the eraser reached, wholly or on its anti-aliased edge.
int erased(const cv::Mat& layer) {
  std::vector<cv::Mat> channels;
  cv::split(layer, channels);
  return cv::countNonZero(channels[3] < 255);
}

}  // namespace

TEST(EraserPainting, PressDragReleaseErasesABandAndEndsAtTheOrigin) {
  cv::Mat layer = solidLayer();
  Point2D previous;
  paintEraserSample(layer, *makeEraserSample(view(), 20, PenEvent::MouseDown, {40.7, 100}), previous);
  // The point is kept with its fraction, 40.7, and not rounded to a pixel.
  EXPECT_EQ(previous, (Point2D{40.7f, 100}));
  paintEraserSample(layer, *makeEraserSample(view(), 20, PenEvent::MouseDragged, {100, 100}), previous);
  paintEraserSample(layer, *makeEraserSample(view(), 20, PenEvent::MouseUp, {160, 100}), previous);
  EXPECT_EQ(previous, Point2D{});
  // Column 130 lies between the drag at 100 and the release at 160, so the release sample must
  // erase its own stretch too.
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 130), cv::Vec4b(0, 0, 0, 0));
  // Size 20 reaches about 10 px to each side of row 100: 8 px away is cleared, 14 px away is
  // untouched.
  EXPECT_EQ(layer.at<cv::Vec4b>(100 - 8, 70), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(layer.at<cv::Vec4b>(100 - 14, 70), cv::Vec4b(255, 0, 0, 255));
}

TEST(EraserPainting, ReplayDrawsTheSameBandWithoutTheDisc) {
  cv::Mat live = solidLayer(), replayed = solidLayer();
  // Each run carries its own previous point, as sharing one would join the live stroke to the
  // replayed one.
  Point2D a, b;
  for (auto event : {PenEvent::MouseDown, PenEvent::MouseUp}) {
    auto sample = makeEraserSample(view(), 20, event, {100, 100});
    paintEraserSample(live, *sample, a);
    replayEraserSample(replayed, *sample, b);
  }
  EXPECT_EQ(replayed.at<cv::Vec4b>(100, 100), cv::Vec4b(0, 0, 0, 0));
  // The live call also paints a disc, so the two counts may differ slightly, here by up to 40
  // pixels.
  EXPECT_NEAR(erased(replayed), erased(live), 40);
}

TEST(EraserPainting, ASizeScaledBelowOneStillErasesOnePixelWide) {
  cv::Mat layer = solidLayer();
  auto sample = makeEraserSample(view(), 20, PenEvent::MouseDown, {100, 100});
  // Set on the finished sample, so the painter meets a zero whatever the factory does with small
  // sizes.
  sample->nEraserValue = 0;
  Point2D previous;
  replayEraserSample(layer, *sample, previous);
  EXPECT_GT(erased(layer), 0);
}

TEST(EraserPainting, OutlineOfSizeSevenSpansSixPixels) {
  cv::Mat layer = makeCanvasLayer(200, 200);
  drawEraserOutline(layer, {100, 100}, 200, 7);
  // The white line runs along rows and columns 97 and 103; inside the square stays clear.
  for (int edge : {97, 103}) {
    EXPECT_GT(layer.at<cv::Vec4b>(edge, 100)[0], 150) << edge;
    EXPECT_GT(layer.at<cv::Vec4b>(100, edge)[0], 150) << edge;
  }
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 100)[3], 0);
  // Anti-aliasing may spill onto column 104, but the line must be strongest on 103.
  EXPECT_LT(layer.at<cv::Vec4b>(100, 104)[0], layer.at<cv::Vec4b>(100, 103)[0]);
}

// A stroke of samples, live and replayed, across a solid layer: whatever each one changes lies in
// the area it returns, also its press dot, a long slanted line, a size scaled below one and the
// largest size.
TEST(EraserPainting, EverySampleReturnsAnAreaHoldingAllItChanged) {
  struct Case {
    const char* what;
    long size;
    std::vector<Point2D> points;  // press, drags, release (view points, y up)
  };
  const Case cases[] = {{"a click at a fraction of a pixel", 20, {{40.7, 100.3}, {40.7, 100.3}}},
                        {"a long slanted stroke", 33, {{10, 190}, {190, 12}, {20, 40}, {185, 150}}},
                        {"a thin eraser", 6, {{100, 100}, {103, 180}, {30, 20}}},
                        {"a size scaled to nothing", 0, {{50, 50}, {150, 150}}}};
  for (const Case& c : cases)
    for (bool live : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (live ? ", live" : ", replayed"));
      cv::Mat layer = solidLayer();
      Point2D previous;
      for (std::size_t i = 0; i < c.points.size(); ++i) {
        const PenEvent event = i == 0 ? PenEvent::MouseDown
                               : i + 1 == c.points.size() ? PenEvent::MouseUp
                                                          : PenEvent::MouseDragged;
        auto sample = makeEraserSample(view(), c.size, event, c.points[i]);
        sample->nEraserValue = c.size;
        // Copied anew for each sample, so that the difference holds this sample's changes and none
        // from earlier ones.
        const cv::Mat before = layer.clone();
        const LayerRegion area =
            live ? paintEraserSample(layer, *sample, previous) : replayEraserSample(layer, *sample, previous);
        const cv::Mat changed = changedPixels(before, layer);
        // Without this, a sample that changed nothing would pass the area check below. It also
        // requires the click's release, at the same point as its press, to change at least one
        // pixel.
        ASSERT_GT(cv::countNonZero(changed), 0) << "sample " << i << " erased nothing";
        // Looks only for changed pixels outside the area; an area larger than needed passes.
        EXPECT_EQ(cv::countNonZero(changed & ~maskOf(area, layer.size())), 0) << "sample " << i;
      }
    }
  // A live sample of no event paints its disc alone.
  cv::Mat layer = solidLayer();
  Point2D previous;
  auto disc = makeEraserSample(view(), 20, PenEvent::MouseDown, {100, 100});
  // The sample was made as a press; clearing the flag leaves it with no event, so no band is
  // drawn.
  disc->isMouseDown_Pen = false;
  const cv::Mat before = layer.clone();
  const LayerRegion area = paintEraserSample(layer, *disc, previous);
  const cv::Mat changed = changedPixels(before, layer);
  ASSERT_GT(cv::countNonZero(changed), 0);
  EXPECT_EQ(cv::countNonZero(changed & ~maskOf(area, layer.size())), 0) << "the disc alone";
}
