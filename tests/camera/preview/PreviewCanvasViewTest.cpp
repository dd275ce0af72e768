#include <gtest/gtest.h>

#include <QImage>

#include "camera/preview/PreviewCanvasView.h"
#include "support/PaintRecorder.h"

namespace {

// A picture whose every pixel differs from its neighbours: a part copied from a wrong place
// shows.
QImage patterned(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
  return image;
}

// A canvas of 400 x 300 with the picture's 200 x 120 rectangle at (100, 90) from the top-left.
PreviewPicture pictureOnCanvas(QImage image) {
  PreviewPicture picture;
  picture.image = std::move(image);
  picture.canvas.width = 400;
  picture.canvas.height = 300;
  picture.canvas.picture = {100, 300 - 90 - 120, 200, 120};
  return picture;
}

QImage rendered(PreviewCanvasView& view, const QRegion& region) {
  QImage target(view.size(), QImage::Format_RGB32);
  target.fill(qRgb(1, 2, 3));
  // render() puts the region's bounding corner at the offset given.
  view.render(&target, region.boundingRect().topLeft(), region);
  return target;
}

}  // namespace

// A view over the picture (the floating PIP view, here its 80 x 50 corner) leaves the canvas a
// region of several rectangles to paint. Each is drawn clipped to one rectangle, a plain copy of
// pixels rather than the painter's span-by-span path, and the parts show just what painting the
// whole picture shows there, both for a picture drawn at its size and for one enlarged by zoom.
TEST(PreviewCanvasPaint, ARegionCutByAViewOverThePictureIsDrawnOneRectangleAtATime) {
  const struct {
    const char* name;
    QSize image;
  } cases[] = {{"shown at its size", {200, 120}}, {"enlarged", {100, 60}}};
  for (const auto& c : cases) {
    PreviewCanvasView view;
    view.resize(400, 300);
    view.setPicture(pictureOnCanvas(patterned(c.image.width(), c.image.height())));
    const QRect picture = view.pictureRect();
    ASSERT_EQ(picture, QRect(100, 90, 200, 120)) << c.name;
    const QRegion exposed = QRegion(picture) - QRegion(240, 170, 80, 50);
    ASSERT_GT(exposed.rectCount(), 1) << c.name;

    PaintRecorder recorder(view.size());
    view.render(&recorder, exposed.boundingRect().topLeft(), exposed);
    QRegion drawn;
    for (const PaintRecorder::ImageDraw& draw : recorder.images()) {
      EXPECT_EQ(draw.clip.rectCount(), 1) << c.name;
      EXPECT_FALSE(draw.smoothed) << c.name;
      drawn += draw.clip & draw.target.toAlignedRect();
    }
    EXPECT_EQ(drawn, exposed) << c.name;

    const QImage whole = rendered(view, QRegion(picture));
    const QImage parts = rendered(view, exposed);
    for (int y = 0; y < view.height(); ++y)
      for (int x = 0; x < view.width(); ++x) {
        const QRgb expected = exposed.contains(QPoint(x, y)) ? whole.pixel(x, y) : qRgb(1, 2, 3);
        ASSERT_EQ(parts.pixel(x, y), expected) << c.name << " at " << x << "," << y;
      }
  }
}
