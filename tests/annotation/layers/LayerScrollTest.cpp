/*
 * Checks the sums that centre a canvas in a scroll area, and that a real QScrollArea ends up where
 * they say. Origins count y from the bottom, while Qt scrolls from the top.
 */
#include <gtest/gtest.h>

#include <QScrollArea>

#include "annotation/layers/LayerScroll.h"

TEST(LayerScroll, CentringPutsTheCanvasCentreInTheMiddleOfTheClipView) {
  // Half of what does not fit: (2560 - 1280) / 2 = 640 and (1440 - 720) / 2 = 360.
  const ClipOrigin origin = centredClipOrigin(2560, 1440, 1280, 720);
  EXPECT_EQ(origin.x, 640);
  EXPECT_EQ(origin.y, 360);
  // A 1000 x 700 clip view over a 1920 x 1080 picture: canvas 2920 x 1780.
  const ClipOrigin layer = centredClipOrigin(1000 + 1920, 700 + 1080, 1000, 700);
  EXPECT_EQ(layer.x, 960);
  EXPECT_EQ(layer.y, 540);
}

TEST(LayerScroll, ClipViewFrameOriginForSmallAndLargeDocuments) {
  // A smaller document gets equal margins: (1000 - 800) / 2 = 100 across and (500 - 700) / 2 =
  // -100 in y.
  const ClipOrigin small = clipViewFrameOrigin(800, 500, 1000, 700);
  EXPECT_EQ(small.x, 100);
  EXPECT_EQ(small.y, -100);
  const ClipOrigin large = clipViewFrameOrigin(1200, 900, 1000, 700);
  EXPECT_EQ(large.x, 0);
  EXPECT_EQ(large.y, 0);
}

TEST(LayerScroll, OneToOneDisplaySizesTheDocumentAndScrollsWithYUp) {
  QScrollArea scroll;
  // Without a frame or scroll bars the viewport is the full 1280 x 720.
  scroll.setFrameShape(QFrame::NoFrame);
  scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll.resize(1280, 720);
  scroll.show();
  auto* document = new QWidget;
  showCanvasOneToOne(&scroll, scroll.viewport(), document, 2560, 1440, 1280, 720);
  EXPECT_EQ(scroll.widget(), document);
  EXPECT_EQ(document->size(), QSize(2560, 1440));
  const ClipOrigin origin = clipViewBoundsOrigin(&scroll);
  EXPECT_EQ(origin.x, 640);
  EXPECT_EQ(origin.y, 360);
  // y counts from the bottom: scrolled to the bottom of the document, the origin's y is 0.
  scrollClipViewTo(&scroll, {0, 0});
  EXPECT_EQ(clipViewBoundsOrigin(&scroll).y, 0);
  EXPECT_EQ(document->mapTo(&scroll, QPoint(0, 1440)).y(), 720);
}
