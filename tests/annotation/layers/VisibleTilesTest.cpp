#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/VisibleTiles.h"

namespace {

bool nothingShows(const cv::Mat& layer) {
  cv::Mat alpha;
  cv::extractChannel(layer, alpha, 3);
  return cv::countNonZero(alpha) == 0;
}

}  // namespace

// Each pixel set alone, then set back to nothing: in the corner tile, in the tiles cut short at
// the layer's right and lower edges (the last pixel of an odd-width row), and with colour but
// no alpha, which shows nothing.
TEST(VisibleTiles, OnePixelShowsExactlyWhileItsAlphaIsAboveZero) {
  struct Case {
    const char* what;
    cv::Point at;
    cv::Vec4b value;
  };
  const Case cases[] = {{"first pixel", {0, 0}, {255, 0, 0, 255}},
                        {"last pixel of the edge tile", {100, 70}, {0, 0, 0, 1}},
                        {"last pixel of a row", {100, 3}, {9, 9, 9, 40}},
                        {"inside a tile", {47, 38}, {0, 0, 255, 255}},
                        {"colour without alpha", {47, 38}, {255, 255, 255, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cv::Mat layer = makeCanvasLayer(101, 71);
    VisibleTiles tiles;
    tiles.reset(layer.size());
    layer.at<cv::Vec4b>(c.at) = c.value;
    tiles.update(layer, cv::Rect(c.at, cv::Size(1, 1)));
    EXPECT_EQ(tiles.none(), c.value[3] == 0);
    layer.at<cv::Vec4b>(c.at) = cv::Vec4b(0, 0, 0, 0);
    tiles.update(layer, cv::Rect(c.at, cv::Size(1, 1)));
    EXPECT_TRUE(tiles.none());
  }
}

// Discs drawn and erased at random, each told by the area it covered: whether anything shows is
// always what a look at every pixel finds.
TEST(VisibleTiles, AfterAnyDrawingsAndErasuresItKnowsWhatALookAtTheWholeLayerFinds) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(-10, 110), y(-10, 80), small(0, 12), large(10, 70), alpha(0, 255), erase(0, 1);
  cv::Mat layer = makeCanvasLayer(101, 71);
  VisibleTiles tiles;
  tiles.reset(layer.size());
  int cleared = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const cv::Point centre(x(random), y(random));
    // Small drawings and large erasures, so that the layer often comes back to nothing.
    const bool erasing = erase(random);
    const int radius = erasing ? large(random) : small(random);
    const cv::Scalar value = erasing ? cv::Scalar::all(0) : cv::Scalar(200, 10, 10, alpha(random));
    cv::circle(layer, centre, radius, value, cv::FILLED, cv::LINE_AA);
    tiles.update(layer, cv::Rect(centre - cv::Point(radius + 2, radius + 2), cv::Size(2 * radius + 5, 2 * radius + 5)));
    ASSERT_EQ(tiles.none(), nothingShows(layer));
    cleared += tiles.none();
  }
  EXPECT_GT(cleared, 10) << "the layer seldom came back to nothing: the case is not tried";
}
