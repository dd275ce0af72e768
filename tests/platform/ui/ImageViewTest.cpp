#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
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

namespace {

// The regions a widget is asked to paint.
class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

QImage withDot(int w, int h, QPoint at, QColor colour) {
  QImage image = transparent(w, h);
  image.setPixelColor(at, colour);
  return image;
}

}  // namespace

// Told what changed since the image it shows, a layer view repaints that alone; told a change
// from another image than the one it shows, it repaints all of itself.
TEST(ImageViewLayer, RepaintsOnlyWhatChangedSinceTheImageItShows) {
  QWidget window;
  window.resize(200, 150);
  auto* view = new ImageView(&window, ImageView::Scaling::None);
  view->setGeometry(0, 0, 200, 150);
  window.show();
  const QImage first = withDot(200, 150, {5, 5}, Qt::red);
  view->setImage(Image(first));
  QApplication::processEvents();

  PaintRegions regions(view);
  const QRegion changed = QRegion(100, 100, 20, 10) + QRegion(10, 40, 8, 8);
  const QImage second = withDot(200, 150, {105, 105}, Qt::blue);
  view->setImage(Image(second), changed, first.cacheKey());
  QApplication::processEvents();
  EXPECT_FALSE(regions.painted.isEmpty());
  EXPECT_TRUE(regions.painted.subtracted(changed).isEmpty());

  regions.painted = QRegion();
  view->setImage(Image(withDot(200, 150, {7, 7}, Qt::green)), changed, first.cacheKey());  // not what it shows
  QApplication::processEvents();
  EXPECT_EQ(regions.painted, QRegion(0, 0, 200, 150));
}

// A repaint of several separate rectangles copies the image into each, as it stands, rather
// than drawing it once under the whole region.
TEST(ImageViewLayer, ARepaintOfSeveralRectanglesCopiesEachAsItIs) {
  QWidget window;
  auto* view = new ImageView(&window, ImageView::Scaling::None);
  view->setGeometry(0, 0, 60, 40);
  QImage picture = transparent(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) picture.setPixelColor(x, y, QColor(x * 4, y * 6, 90, 200));
  view->setImage(Image(picture));
  const QRegion parts = QRegion(2, 3, 10, 5) + QRegion(30, 20, 12, 15);

  PaintRecorder recorder(view->size());
  view->render(&recorder, QPoint(), parts);
  ASSERT_EQ(recorder.images().size(), 2u);
  for (const PaintRecorder::ImageDraw& draw : recorder.images()) {
    EXPECT_FALSE(draw.smoothed);
    EXPECT_EQ(draw.clip.rectCount(), 1);
  }
  QImage shown = transparent(60, 40);
  // The region drawn at the place it has in the view, with no window background under it.
  view->render(&shown, parts.boundingRect().topLeft(), parts, QWidget::DrawChildren);
  for (const QRect& part : parts)
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x) ASSERT_EQ(shown.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
}
