#include <gtest/gtest.h>

#include "camera/preview/FramePathFixture.h"
#include "camera/preview/PreviewController.h"
#include "camera/preview/PreviewRenderer.h"
#include "platform/ui/ImageView.h"
#include "workspace/layout/LayoutController.h"

namespace {
const cv::Scalar kRed(0, 0, 255), kBlue(255, 0, 0);
}

using PipFramePath = FramePathFixture;

TEST_F(PipFramePath, KeepsTheFrameAndAQuarterHeightCopyForMerging) {
  configure(1280, 800, 1920, 1080);
  deliverPip(frame(1280, 720, kBlue));
  const auto stream = view->preview().ciImageVPIP_Stream.get();
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->width(), 1280);
  const cv::Mat merge = view->preview().ciImageVPIP_StreamResize;
  EXPECT_EQ(merge.cols, 480);
  EXPECT_EQ(merge.rows, 270);

  deliverPip(frame(640, 480, kBlue));
  EXPECT_EQ(view->preview().ciImageVPIP_StreamResize.get().cols, 360);
  EXPECT_EQ(view->preview().ciImageVPIP_StreamResize.get().rows, 270);
}

TEST_F(PipFramePath, TheViewIsAQuarterOfTheClipHeightAndStaysInside) {
  configure(1280, 800, 1920, 1080);
  deliver(frame(1920, 1080, kRed));  // the main render stores the clip height, 800
  QWidget* pip = view->layout().ImageView_VisualizerPIP;

  pip->setGeometry(100, 800 - 50 - 10, 10, 10);  // lower-left corner at (100, 50)
  deliverPip(frame(1280, 720, kBlue));
  EXPECT_EQ(pip->geometry(), QRect(100, 800 - 50 - 200, 355, 200));

  // Dragged past the right edge and below the bottom: pulled back inside.
  pip->move(1200, 800 - 200 + 30);
  deliverPip(frame(1280, 720, kBlue));
  EXPECT_EQ(pip->geometry(), QRect(1280 - 355, 600, 355, 200));
}

// The view is handed the frame already scaled into its frame (aspect kept), the colours kept;
// a frame smaller than the view is handed over as it is.
TEST_F(PipFramePath, TheViewIsGivenTheFrameScaledIntoItsFrame) {
  configure(1280, 800, 1920, 1080);
  deliver(frame(1920, 1080, kRed));  // the view's height is a quarter of this clip height: 200
  deliverPip(frame(1280, 720, kBlue));
  const QImage shown = view->preview().nsImage_VisualizerPIP;
  const QSize expected = QSize(1280, 720).scaled(355, 200, Qt::KeepAspectRatio);
  EXPECT_EQ(shown.size(), expected);
  EXPECT_EQ(view->layout().ImageView_VisualizerPIP->size(), QSize(355, 200));
  for (const QPoint at : {QPoint(0, 0), QPoint(expected.width() - 1, expected.height() - 1)})
    EXPECT_EQ(shown.pixel(at), qRgb(0, 0, 255));

  deliverPip(frame(160, 90, kRed));
  EXPECT_EQ(view->preview().nsImage_VisualizerPIP.get().size(), QSize(160, 90));
}
