/*
 * Checks how a layer becomes a QImage and how a drawn layer is put back where others can see it.
 * The image tests write chosen bytes into small layers and read them through Qt. The putBackLayer
 * tests take a layer out of a Guarded, draw, and put it back, with or without a replacement in
 * between; that order decides whether the drawing is published.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"

TEST(LayerImage, CanvasLayerBecomesATransparentImageOfItsSize) {
  const cv::Mat layer = makeCanvasLayer(1641, 1001);
  const QImage image = layerImage(layer);
  EXPECT_EQ(image.width(), 1641);
  EXPECT_EQ(image.height(), 1001);
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
  // A fractional width is cut, not rounded: 1640.9 gives 1640.
  EXPECT_EQ(layerImage(makeCanvasLayer(1640.9, 1001)).width(), 1640);
}

TEST(LayerImage, AnEmptyLayerGivesNoImage) {
  EXPECT_TRUE(layerImage(cv::Mat()).isNull());
  EXPECT_TRUE(layerImage(makeCanvasLayer(0, 0)).isNull());
}

TEST(LayerImage, AlphaIsLastAndNotPremultiplied) {
  cv::Mat layer = makeCanvasLayer(4, 2);
  // Mat::at takes row then column, so this is the pixel Qt calls (1, 0).
  layer.at<cv::Vec4b>(0, 1) = cv::Vec4b(255, 0, 0, 128);
  layer.at<cv::Vec4b>(1, 2) = cv::Vec4b(255, 0, 0, 0);
  const QImage image = layerImage(layer);
  EXPECT_EQ(image.pixelColor(1, 0), QColor(255, 0, 0, 128));
  // Over white, a half-transparent red shows half red; red with alpha 0 does not show.
  QImage shown(4, 2, QImage::Format_RGB32);
  shown.fill(Qt::white);
  // The temporary painter is destroyed at the end of this statement, so the drawing is finished
  // before the pixels are read.
  QPainter(&shown).drawImage(0, 0, image);
  // White shows through by the rest of the alpha: 255 x (255 - 128) / 255 = 127.
  EXPECT_NEAR(qGreen(shown.pixel(1, 0)), 127, 1);
  EXPECT_EQ(shown.pixel(2, 1), qRgb(255, 255, 255));
}

TEST(LayerImage, ColoursArePremultipliedByTheirAlpha) {
  cv::Mat layer = makeCanvasLayer(3, 1);
  layer.at<cv::Vec4b>(0, 0) = cv::Vec4b(200, 100, 50, 128);
  layer.at<cv::Vec4b>(0, 1) = cv::Vec4b(10, 20, 30, 255);
  layer.at<cv::Vec4b>(0, 2) = cv::Vec4b(90, 90, 90, 0);
  const QImage image = layerImage(layer);
  // Reads the stored words themselves, because pixelColor would divide the alpha out again.
  const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(0));
  // 200 x 128 / 255 = 100.4, 100 x 128 / 255 = 50.2, 50 x 128 / 255 = 25.1
  EXPECT_NEAR(qRed(row[0]), 100, 1);
  EXPECT_NEAR(qGreen(row[0]), 50, 1);
  EXPECT_NEAR(qBlue(row[0]), 25, 1);
  EXPECT_EQ(qAlpha(row[0]), 128);
  EXPECT_EQ(row[1], qRgba(10, 20, 30, 255));
  // With alpha 0 the colour is multiplied away, so the whole word is 0.
  EXPECT_EQ(row[2], 0u);
}

TEST(LayerImage, TheImageIsACopy) {
  cv::Mat layer = makeCanvasLayer(2, 2);
  const QImage image = layerImage(layer);
  // Written after the conversion: an image that still used the layer's bytes would turn opaque
  // here.
  layer.setTo(cv::Scalar(1, 2, 3, 255));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(layerImage(layer), layerImage(layer));
}

TEST(LayerImage, OneChannelBecomesGrey) {
  cv::Mat grey(3, 5, CV_8UC1, cv::Scalar(200));
  const QImage image = layerImage(grey);
  EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(qRed(image.pixel(4, 2)), 200);
}

TEST(PutBackLayer, ADrawnLayerIsPublishedWhileNoRebuildReplacedIt) {
  platform::Guarded<cv::Mat> shared(makeCanvasLayer(40, 30));
  const cv::Mat taken = shared.get();
  // Copying a Mat shares its pixels, so drawing on this one changes the published layer too. What
  // was taken is kept to tell putBackLayer which layer the drawing started from.
  cv::Mat drawn = taken;
  drawn.setTo(cv::Scalar(255, 0, 0, 255));
  EXPECT_TRUE(putBackLayer(shared, taken, drawn));
  EXPECT_EQ(shared.get().data, taken.data);

  // Drawing may need a new buffer (the canvas grew); it is published too.
  const cv::Mat again = shared.get();
  EXPECT_TRUE(putBackLayer(shared, again, makeCanvasLayer(80, 60)));
  EXPECT_EQ(shared.get().cols, 80);
}

TEST(PutBackLayer, ALayerARebuildPublishedMeanwhileIsNeverOverwritten) {
  // The second round starts with no layer at all, so an empty starting layer must also be told
  // apart from the rebuilt one.
  for (const cv::Mat& before : {makeCanvasLayer(40, 30), cv::Mat()}) {
    platform::Guarded<cv::Mat> shared(before);
    const cv::Mat taken = shared.get();
    cv::Mat drawn = taken.empty() ? makeCanvasLayer(40, 30) : taken;
    drawn.setTo(cv::Scalar(255, 0, 0, 255));
    // The render task rebuilds the layer for a new canvas while the main thread draws.
    const cv::Mat rebuilt = makeCanvasLayer(90, 70);
    shared = rebuilt;
    EXPECT_FALSE(putBackLayer(shared, taken, drawn));
    EXPECT_EQ(shared.get().data, rebuilt.data);
    EXPECT_EQ(cv::countNonZero(shared.get().reshape(1)), 0);  // still the rebuild's empty layer
  }
}
