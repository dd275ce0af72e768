#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "annotation/raster/LineStampCache.h"
#include "annotation/raster/SplineStroke.h"

namespace {

// A layer where every pixel and channel differs from its neighbours: a table looked up with
// the wrong channel or the wrong pixel's old value shows at once.
cv::Mat busyLayer(cv::Size size, std::mt19937& random) {
  cv::Mat layer(size, CV_8UC4);
  cv::randu(layer, cv::Scalar::all(0), cv::Scalar::all(256));
  // Some flat areas too, where the values a stroke's own edges leave are met again.
  std::uniform_int_distribution<int> x(0, size.width - 1), y(0, size.height - 1), v(0, 255);
  for (int i = 0; i < 4; ++i)
    cv::rectangle(layer, cv::Point(x(random), y(random)), cv::Point(x(random), y(random)),
                  cv::Scalar(v(random), v(random), v(random), v(random)), cv::FILLED);
  return layer;
}

cv::Scalar randomColor(std::mt19937& random) {
  std::uniform_real_distribution<double> channel(0.0, 255.0);
  std::uniform_int_distribution<int> alpha(0, 3);
  const double alphas[] = {0.0, 102.0, 153.0, 255.0};
  return {channel(random), channel(random), channel(random), alphas[alpha(random)]};
}

// The stroke as the plain calls draw it: the same samples, one cv::line each.
void plainStroke(cv::Mat& layer, const std::vector<cv::Point>& points, int segments,
                 const cv::Scalar& color, int thickness, int lineType) {
  CatmullRomSpline spline;
  for (const auto& p : points) splineAddPoint(spline, p.x, p.y);
  cv::Point prev;
  splineGetPoint(spline, 0, prev.x, prev.y);
  for (int i = 0; i < segments; ++i) {
    cv::Point next;
    splineInterpolate(spline, next.x, next.y, static_cast<float>(i) / static_cast<float>(segments));
    cv::line(layer, prev, next, color, thickness, lineType, 0);
    prev = next;
  }
}

// Points of a hand-drawn-looking stroke that may start, run or end beyond the layer's edges.
std::vector<cv::Point> randomStroke(cv::Size size, std::mt19937& random) {
  std::uniform_int_distribution<int> count(1, 40), step(-25, 25), start(-20, 20);
  std::uniform_int_distribution<int> x(0, size.width - 1), y(0, size.height - 1);
  std::vector<cv::Point> points{{x(random), y(random)}};
  if (random() % 4 == 0) points.front() = {start(random), y(random)};  // at the left edge
  const int n = count(random);
  for (int i = 1; i < n; ++i) points.push_back(points.back() + cv::Point(step(random), step(random)));
  return points;
}

double differingPixels(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  return cv::countNonZero(diff.reshape(1));
}

}  // namespace

TEST(LineStampCache, RandomStrokesMatchThePlainLineCallsBitForBit) {
  std::mt19937 random(20261216);
  const cv::Size size(180, 140);
  std::uniform_int_distribution<int> thickness(1, 33), segments(50, 1500);
  for (int lineType : {cv::LINE_AA, cv::LINE_8}) {
    for (int trial = 0; trial < 60; ++trial) {
      SCOPED_TRACE(testing::Message() << "line type " << lineType << ", trial " << trial);
      const cv::Mat background = trial % 3 == 0 ? cv::Mat(size, CV_8UC4, cv::Scalar::all(0))
                                                : busyLayer(size, random);
      const auto points = randomStroke(size, random);
      const cv::Scalar color = randomColor(random);
      const int width = trial < 33 ? trial + 1 : thickness(random);
      const int n = segments(random);

      cv::Mat expected = background.clone(), actual = background.clone();
      plainStroke(expected, points, n, color, width, lineType);
      CatmullRomSpline spline;
      drawStrokeThroughSpline(actual, spline, points, n, color, width,
                              lineType == cv::LINE_AA ? StrokeLineType::AntiAliased
                                                      : StrokeLineType::EightConnected);
      ASSERT_EQ(differingPixels(expected, actual), 0) << "thickness " << width;
    }
  }
}

TEST(LineStampCache, EverySegmentShapeMatchesAnywhereOnALargeLayer) {
  // The recorded pixels must not depend on where on the canvas a segment lies, also far from
  // the origin on the largest canvases.
  const cv::Size size(4400, 3300);
  cv::Mat expected(size, CV_8UC4, cv::Scalar(10, 200, 90, 0));
  cv::Mat actual = expected.clone();
  LineStampCache cache;
  const cv::Scalar color(200.4, 17.6, 99, 153);
  const cv::Point places[] = {{40, 40}, {2047, 1535}, {4350, 3250}, {3001, 77}};
  for (int lineType : {cv::LINE_AA, cv::LINE_8})
    for (int width = 1; width <= 33; ++width)
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          for (const cv::Point p : places) {
            const cv::Rect area(p - cv::Point(24, 24), cv::Size(49, 49));
            cv::line(expected, p, p + cv::Point(dx, dy), color, width, lineType, 0);
            cache.drawLine(actual, p, p + cv::Point(dx, dy), color, width, lineType);
            ASSERT_EQ(differingPixels(expected(area), actual(area)), 0)
                << "thickness " << width << " shape " << dx << "," << dy << " at " << p;
            // Drawn twice on the same spot: the second draw meets the first one's edges.
            cv::line(expected, p, p + cv::Point(dx, dy), color, width, lineType, 0);
            cache.drawLine(actual, p, p + cv::Point(dx, dy), color, width, lineType);
            ASSERT_EQ(differingPixels(expected(area), actual(area)), 0);
            expected(area).setTo(cv::Scalar(10, 200, 90, 0));
            actual(area).setTo(cv::Scalar(10, 200, 90, 0));
          }
}

TEST(LineStampCache, SegmentsAtAndBeyondTheLayersEdgesAreClippedAsThePlainCall) {
  const cv::Size size(60, 50);
  const cv::Scalar color(255, 96, 0, 200);
  for (const cv::Point p : {cv::Point(0, 0), cv::Point(-3, 20), cv::Point(59, 49), cv::Point(30, 52),
                            cv::Point(2, 47), cv::Point(58, 1), cv::Point(-40, -40)}) {
    cv::Mat expected(size, CV_8UC4, cv::Scalar(1, 2, 3, 4)), actual = expected.clone();
    LineStampCache cache;
    cv::line(expected, p, p + cv::Point(2, -1), color, 17, cv::LINE_AA, 0);
    cache.drawLine(actual, p, p + cv::Point(2, -1), color, 17, cv::LINE_AA);
    EXPECT_EQ(differingPixels(expected, actual), 0) << p;
  }
}

TEST(LineStampCache, LongAndVeryThickSegmentsAreDrawnAsThePlainCall) {
  const cv::Size size(300, 300);
  cv::Mat expected(size, CV_8UC4, cv::Scalar(0, 0, 0, 0)), actual = expected.clone();
  LineStampCache cache;
  const cv::Scalar color(0, 128, 255, 255);
  cv::line(expected, {20, 30}, {280, 250}, color, 5, cv::LINE_AA, 0);
  cache.drawLine(actual, {20, 30}, {280, 250}, color, 5, cv::LINE_AA);
  cv::line(expected, {150, 150}, {152, 151}, color, 120, cv::LINE_AA, 0);
  cache.drawLine(actual, {150, 150}, {152, 151}, color, 120, cv::LINE_AA);
  EXPECT_EQ(differingPixels(expected, actual), 0);
  EXPECT_EQ(cache.bytesHeld(), 0u);  // nothing recorded for shapes met once
}

TEST(LineStampCache, ARunOfDotsIsThePlainDotDrawnThatManyTimes) {
  // An edge pixel moves further toward the colour with every dot drawn over it.
  const cv::Scalar color(250, 20, 130, 102);
  for (int times : {1, 2, 7, 64, 65, 150}) {
    cv::Mat expected(40, 40, CV_8UC4, cv::Scalar(0, 90, 255, 30)), actual = expected.clone();
    LineStampCache cache;
    for (int i = 0; i < times; ++i) cv::line(expected, {20, 20}, {20, 20}, color, 9, cv::LINE_AA, 0);
    cache.drawLine(actual, {20, 20}, {20, 20}, color, 9, cv::LINE_AA, times);
    EXPECT_EQ(differingPixels(expected, actual), 0) << times;
  }
}
