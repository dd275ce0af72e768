#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"

TEST(CanvasLayer, ANewLayerIsTransparentEverywhereAndTakesDrawingLikeAnyImage) {
  cv::Mat layer = makeCanvasLayer(4000.7, 3000);
  ASSERT_EQ(layer.size(), cv::Size(4000, 3000));
  ASSERT_EQ(layer.type(), CV_8UC4);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);

  // The same drawing on an image made by plain OpenCV gives the same pixels.
  cv::Mat plain(3000, 4000, CV_8UC4, cv::Scalar::all(0));
  for (cv::Mat* image : {&layer, &plain})
    cv::circle(*image, {3900, 2900}, 150, cv::Scalar(255, 0, 0, 255), -1, cv::LINE_AA);
  EXPECT_EQ(cv::norm(layer, plain, cv::NORM_INF), 0);

  // Copies share the pixels; a clone is independent.
  cv::Mat shared = layer;
  cv::Mat cloned = layer.clone();
  layer.setTo(cv::Scalar::all(7));
  EXPECT_EQ(shared.at<cv::Vec4b>(0, 0), cv::Vec4b(7, 7, 7, 7));
  EXPECT_EQ(cloned.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 0, 0));
}

namespace {

// The process's mapped and resident bytes, as the kernel counts them.
struct ProcessMemory {
  long long mapped = 0, resident = 0;
};

ProcessMemory processMemory() {
  std::ifstream statm("/proc/self/statm");
  long long mappedPages = 0, residentPages = 0;
  statm >> mappedPages >> residentPages;
  const long long page = sysconf(_SC_PAGESIZE);
  return {mappedPages * page, residentPages * page};
}

// A canvas-size layer drawn on everywhere, so that every one of its pages is resident.
cv::Mat layerDrawnAllOver() {
  cv::Mat layer = makeCanvasLayer(3840, 2160);
  layer.setTo(cv::Scalar(1, 2, 3, 4));
  return layer;
}

// A canvas-size layer with a stroke across it, as a user draws: a page of every row is resident.
cv::Mat layerWithAStroke(int i) {
  cv::Mat layer = makeCanvasLayer(3840, 2160);
  cv::line(layer, {i, 0}, {3839 - i, 2159}, cv::Scalar(1, 2, 3, 4), 3);
  return layer;
}

}  // namespace

TEST(CanvasLayer, ManyLayersComeAndGoAndEachGivesBackEveryPageItTook) {
  constexpr long long kLayerBytes = 3840LL * 2160 * 4;
  // The first layer and the drawing calls set up whatever they keep for the process's life.
  layerWithAStroke(0);
  layerDrawnAllOver();
  const ProcessMemory before = processMemory();

  // Held at once, the layers show in the process's memory: the count sees what it is to judge.
  {
    const cv::Mat first = layerDrawnAllOver(), second = layerDrawnAllOver();
    const ProcessMemory holding = processMemory();
    EXPECT_GE(holding.mapped - before.mapped, 2 * kLayerBytes);
    EXPECT_GE(holding.resident - before.resident, 2 * kLayerBytes);
  }
  // Layers in turn, each drawn on and dropped: less than one layer stays behind in all, where
  // eight strokes alone would leave more resident and eight layers far more mapped.
  for (int i = 0; i < 8; ++i) layerWithAStroke(i);
  const ProcessMemory after = processMemory();
  EXPECT_LT(after.mapped - before.mapped, kLayerBytes);
  EXPECT_LT(after.resident - before.resident, kLayerBytes);

  // A layer made after others were drawn on and dropped is still transparent everywhere.
  EXPECT_EQ(cv::countNonZero(makeCanvasLayer(3840, 2160).reshape(1)), 0);
}

TEST(ClearLayerImage, ShowsTheLayersOwnBytesAndKeepsThemAlive) {
  cv::Mat layer = makeCanvasLayer(300, 200);
  const uchar* bytes = layer.data;
  QImage image = clearLayerImage(layer);
  ASSERT_EQ(image.size(), QSize(300, 200));
  EXPECT_EQ(image.constBits(), bytes);
  EXPECT_TRUE(isClearLayerImage(image));
  EXPECT_TRUE(layerViewImage(image).isTransparent());
  layer = cv::Mat();
  EXPECT_EQ(image.pixel(299, 199), 0u);  // still readable once the layer itself is gone
}

TEST(ClearLayerImage, AConvertedImageIsNotTakenForClear) {
  cv::Mat layer = makeCanvasLayer(30, 20);
  EXPECT_FALSE(isClearLayerImage(layerImage(layer)));
  // A converted image that happens to show nothing is still found transparent by its pixels.
  EXPECT_TRUE(layerViewImage(layerImage(layer)).isTransparent());
  layer.at<cv::Vec4b>(5, 5) = cv::Vec4b(0, 0, 0, 1);
  EXPECT_FALSE(layerViewImage(layerImage(layer)).isTransparent());
  EXPECT_TRUE(clearLayerImage(cv::Mat(4, 4, CV_8UC1, cv::Scalar(0))).isNull());
  EXPECT_TRUE(clearLayerImage(cv::Mat()).isNull());
}
