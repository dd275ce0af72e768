#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/ShownLayerImage.h"

namespace {

QImage detachedCopy(const QImage& image) { return image.copy(); }

}  // namespace

TEST(ShownLayerImage, EveryImageHasTheLayersPixelsAndNeverChangesWhileHeld) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(-20, 339), y(-20, 259), r(1, 30), v(0, 255);
  cv::Mat layer = makeCanvasLayer(320, 240);
  ShownLayerImage shown;
  QImage held, heldAsHandedOut;  // what the view shows until it is given the next image
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const cv::Point centre(x(random), y(random));
    const int radius = r(random);
    cv::circle(layer, centre, radius, cv::Scalar(v(random), v(random), v(random), v(random)), cv::FILLED);
    const cv::Rect changed(centre - cv::Point(radius + 1, radius + 1), cv::Size(2 * radius + 3, 2 * radius + 3));
    const QImage image = shown.update(layer, changed);
    if (!held.isNull()) {
      EXPECT_EQ(held, heldAsHandedOut);
    }
    EXPECT_EQ(image, layerImage(layer));
    held = image;
    heldAsHandedOut = detachedCopy(image);
  }
}

TEST(ShownLayerImage, ImagesStillHeldElsewhereAreLeftAloneAndANewOneIsMade) {
  cv::Mat layer = makeCanvasLayer(100, 80);
  ShownLayerImage shown;
  std::vector<QImage> keptByOthers;
  for (int step = 0; step < 6; ++step) {
    layer.setTo(cv::Scalar(step * 40, 0, 0, 255));
    keptByOthers.push_back(shown.update(layer, cv::Rect(0, 0, 100, 80)));
  }
  for (int step = 0; step < 6; ++step)
    EXPECT_EQ(keptByOthers[step].pixelColor(50, 40), QColor(step * 40, 0, 0, 255)) << step;
}

TEST(ShownLayerImage, ALayerThatIsAnotherBufferOrSizeIsCopiedWhole) {
  ShownLayerImage shown;
  cv::Mat first = makeCanvasLayer(100, 80);
  shown.update(first, {});
  shown.update(first, {});
  cv::Mat second(80, 100, CV_8UC4, cv::Scalar(1, 2, 3, 4));
  EXPECT_EQ(shown.update(second, {}), layerImage(second));  // nothing reported as changed
  cv::Mat third(90, 100, CV_8UC4, cv::Scalar(5, 6, 7, 8));
  EXPECT_EQ(shown.update(third, {}), layerImage(third));
  EXPECT_TRUE(shown.update(cv::Mat(), {}).isNull());
}
