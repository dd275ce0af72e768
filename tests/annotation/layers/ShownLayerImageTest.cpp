#include <gtest/gtest.h>

#include <QRegion>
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
    const QImage image = shown.update(layer, changed, false).image;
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
    keptByOthers.push_back(shown.update(layer, cv::Rect(0, 0, 100, 80), false).image);
  }
  for (int step = 0; step < 6; ++step)
    EXPECT_EQ(keptByOthers[step].pixelColor(50, 40), QColor(step * 40, 0, 0, 255)) << step;
}

TEST(ShownLayerImage, ALayerThatIsAnotherBufferOrSizeIsCopiedWhole) {
  ShownLayerImage shown;
  cv::Mat first = makeCanvasLayer(100, 80);
  shown.update(first, {}, true);
  shown.update(first, {}, true);
  cv::Mat second(80, 100, CV_8UC4, cv::Scalar(1, 2, 3, 4));
  EXPECT_EQ(shown.update(second, {}, false).image, layerImage(second));  // nothing reported as changed
  cv::Mat third(90, 100, CV_8UC4, cv::Scalar(5, 6, 7, 8));
  EXPECT_EQ(shown.update(third, {}, false).image, layerImage(third));
  EXPECT_TRUE(shown.update(cv::Mat(), {}, true).image.isNull());
}

// Each image handed out says where it differs from the one before it, which is what its view
// repaints: every pixel that differs lies there.
TEST(ShownLayerImage, EachImageSaysWhereItDiffersFromTheOneHandedOutBefore) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> x(0, 639), y(0, 479), r(1, 40), v(0, 255);
  cv::Mat layer = makeCanvasLayer(640, 480);
  ShownLayerImage shown;
  QImage before;
  qint64 beforeKey = 0;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    const cv::Point centre(x(random), y(random));
    const int radius = r(random);
    cv::circle(layer, centre, radius, cv::Scalar(v(random), v(random), v(random), v(random)), cv::FILLED);
    const cv::Rect changed(centre - cv::Point(radius + 1, radius + 1), cv::Size(2 * radius + 3, 2 * radius + 3));
    const LayerImageStep image = shown.update(layer, changed, false);
    EXPECT_EQ(image.previousKey, beforeKey);
    if (!before.isNull()) {
      for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px)
          if (before.pixel(px, py) != image.image.pixel(px, py))
            ASSERT_TRUE(image.changed.contains(QPoint(px, py))) << px << "," << py;
      // Whole tiles around the change, not the layer.
      EXPECT_LE(image.changed.boundingRect().width(), changed.width + 2 * LayerRegion::kTile);
    }
    before = image.image.copy();
    beforeKey = image.image.cacheKey();
  }
  // Another layer: its first image differs anywhere.
  const cv::Mat other = makeCanvasLayer(640, 480);
  EXPECT_EQ(shown.update(other, {}, true).changed, QRegion(0, 0, 640, 480));
}

// Once both images are made, a step copies only what it is told changed: bytes written
// elsewhere behind its back (which never happens) do not reach the image.
TEST(ShownLayerImage, OnlyWhatChangedIsCopied) {
  cv::Mat layer = makeCanvasLayer(320, 240);
  ShownLayerImage shown;
  shown.update(layer, {}, true);
  shown.update(layer, {}, true);
  layer.setTo(cv::Scalar(9, 9, 9, 255));
  const QImage image = shown.update(layer, cv::Rect(100, 100, 10, 10), false).image;
  EXPECT_EQ(image.pixelColor(105, 105), QColor(9, 9, 9, 255));
  EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
  EXPECT_EQ(image.pixelColor(300, 220).alpha(), 0);
}

// A layer announced as new and blank: its images start blank too, and the first one holds what
// was drawn on it and nothing else, compared with no earlier image.
TEST(ShownLayerImage, ANewBlankLayerStartsFromBlankImages) {
  ShownLayerImage shown;
  cv::Mat old = makeCanvasLayer(320, 240);
  old.setTo(cv::Scalar(1, 2, 3, 255));
  shown.update(old, cv::Rect(0, 0, 320, 240), false);
  cv::Mat layer = makeCanvasLayer(320, 240);
  shown.adoptBlankLayer(layer);
  cv::circle(layer, {50, 60}, 10, cv::Scalar(200, 0, 0, 255), cv::FILLED);
  for (int step = 0; step < 3; ++step) {
    const LayerImageStep image = shown.update(layer, cv::Rect(35, 45, 31, 31), false);
    EXPECT_EQ(image.image, layerImage(layer)) << step;
    if (step == 0) EXPECT_EQ(image.previousKey, 0);
  }
}
