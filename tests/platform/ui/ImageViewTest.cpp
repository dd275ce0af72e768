#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "support/PaintRecorder.h"

using platform::Image;
using platform::ImageView;

namespace {

QImage filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QImage transparent(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

TEST(ImageTransparency, OnlyABitmapWithEveryAlphaZeroIsTransparent) {
  QImage image = transparent(7, 5);
  EXPECT_TRUE(Image(image).isTransparent());
  image.setPixelColor(6, 4, QColor(0, 0, 0, 1));
  EXPECT_FALSE(Image(image).isTransparent());

  QImage straight(3, 3, QImage::Format_RGBA8888);
  straight.fill(QColor(255, 0, 0, 0));  // colour with no alpha shows nothing
  EXPECT_TRUE(Image(straight).isTransparent());
  straight.setPixelColor(1, 1, QColor(255, 0, 0, 10));
  EXPECT_FALSE(Image(straight).isTransparent());

  QImage opaque(2, 2, QImage::Format_RGB32);
  opaque.fill(Qt::black);
  EXPECT_FALSE(Image(opaque).isTransparent());
  EXPECT_FALSE(Image().isTransparent());
}

TEST(ImageViewLayer, HiddenWhileItsImageIsClearAndShownWhenItHasPixels) {
  QWidget window;
  window.resize(40, 40);
  auto* view = new ImageView(&window, ImageView::Scaling::None);
  window.show();
  ASSERT_TRUE(view->isVisible());

  view->setImage(Image(transparent(20, 20)));
  EXPECT_FALSE(view->isVisible());
  // Whoever shows it again (a scroll view taking it as its document) does not bring it back.
  view->show();
  EXPECT_FALSE(view->isVisible());

  QImage drawn = transparent(20, 20);
  drawn.setPixelColor(3, 3, Qt::red);
  view->setImage(Image(drawn));
  EXPECT_TRUE(view->isVisible());

  // Hidden on purpose, it stays hidden when its image changes.
  view->hide();
  view->setImage(Image(transparent(20, 20)));
  view->setImage(Image(drawn));
  EXPECT_FALSE(view->isVisible());
}

TEST(ImageViewLayer, IconViewsShowEvenATransparentImage) {
  QWidget window;
  auto* view = new ImageView(&window);
  window.show();
  view->setImage(Image(transparent(8, 8)));
  EXPECT_TRUE(view->isVisible());
}

TEST(ImageDrawing, AVectorImageDrawnTwiceGivesTheSamePixelsAsItsRendering) {
  const Image icon = Image::named("Eraser_Pressed");
  ASSERT_FALSE(icon.isNull());
  for (int round = 0; round < 2; ++round) {
    QImage target = transparent(30, 24);
    QPainter painter(&target);
    icon.draw(painter, QRectF(0, 0, 30, 24));
    painter.end();
    // The renderer's own output at that size, made independently of the drawing path.
    EXPECT_EQ(target, icon.toImage(QSize(30, 24))) << "round " << round;
  }
}

// A view that paints opaque over a style-sheet background and border, as the floating PIP view
// does. A picture without alpha that fills it is copied alone, as it is: no background and
// border painted under it every frame, no smoothing of a picture drawn pixel for pixel. One that
// leaves margins has the background and border around it.
TEST(ImageViewPicture, AnOpaquePictureFillingAnOpaqueViewIsCopiedAloneAsItIs) {
  const QRgb picture = qRgb(10, 200, 30), border = qRgb(0xC4, 0xC5, 0xCC);
  const struct {
    QSize image;
    bool fills;
  } cases[] = {{{60, 40}, true}, {{120, 80}, true}, {{30, 40}, false}};
  for (const auto& c : cases) {
    QWidget window;
    auto* view = new ImageView(&window);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet("background: black; border: 2px solid #C4C5CC;");
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    view->setGeometry(0, 0, 60, 40);
    view->setImage(Image(filled(c.image.width(), c.image.height(), picture)));

    PaintRecorder recorder(view->size());
    view->render(&recorder);
    ASSERT_EQ(recorder.images().size(), 1u) << c.image.width();
    const PaintRecorder::ImageDraw& draw = recorder.images().front();
    QImage shown(view->size(), QImage::Format_RGB32);
    view->render(&shown);
    if (c.fills && c.image == view->size()) {
      EXPECT_EQ(draw.target, QRectF(0, 0, 60, 40));
      EXPECT_EQ(recorder.otherDraws(), 0);
      EXPECT_FALSE(draw.smoothed);
      EXPECT_FALSE(draw.antialiased);
    } else if (c.fills) {
      // Scaled down into the view: smoothed, and still nothing under it.
      EXPECT_EQ(recorder.otherDraws(), 0);
      EXPECT_TRUE(draw.smoothed);
    } else {
      EXPECT_GT(recorder.otherDraws(), 0);
      EXPECT_EQ(shown.pixel(0, 20), border);
      EXPECT_EQ(shown.pixel(10, 20), qRgb(0, 0, 0));
    }
    EXPECT_EQ(shown.pixel(30, 20), picture) << c.image.width();
    if (c.fills) EXPECT_EQ(shown.pixel(0, 0), picture) << c.image.width();
  }
}
