#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/EraserPainting.h"

namespace {

ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = 200;
  v.canvasH = 200;
  return v;
}

cv::Mat solidLayer() { return cv::Mat(200, 200, CV_8UC4, cv::Scalar(255, 0, 0, 255)); }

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
  EXPECT_EQ(previous, (Point2D{40.7f, 100}));
  paintEraserSample(layer, *makeEraserSample(view(), 20, PenEvent::MouseDragged, {100, 100}), previous);
  paintEraserSample(layer, *makeEraserSample(view(), 20, PenEvent::MouseUp, {160, 100}), previous);
  EXPECT_EQ(previous, Point2D{});
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 130), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(layer.at<cv::Vec4b>(100 - 8, 70), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(layer.at<cv::Vec4b>(100 - 14, 70), cv::Vec4b(255, 0, 0, 255));
}

TEST(EraserPainting, ReplayDrawsTheSameBandWithoutTheDisc) {
  cv::Mat live = solidLayer(), replayed = solidLayer();
  Point2D a, b;
  for (auto event : {PenEvent::MouseDown, PenEvent::MouseUp}) {
    auto sample = makeEraserSample(view(), 20, event, {100, 100});
    paintEraserSample(live, *sample, a);
    replayEraserSample(replayed, *sample, b);
  }
  EXPECT_EQ(replayed.at<cv::Vec4b>(100, 100), cv::Vec4b(0, 0, 0, 0));
  EXPECT_NEAR(erased(replayed), erased(live), 40);
}

TEST(EraserPainting, ASizeScaledBelowOneStillErasesOnePixelWide) {
  cv::Mat layer = solidLayer();
  auto sample = makeEraserSample(view(), 20, PenEvent::MouseDown, {100, 100});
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
  EXPECT_LT(layer.at<cv::Vec4b>(100, 104)[0], layer.at<cv::Vec4b>(100, 103)[0]);
}
