#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "camera/preview/ExposedPartScaling.h"
#include "camera/preview/PreviewCanvasView.h"

namespace {

// Blue follows the column, green the row, red rises and falls steeply with both.
cv::Mat smoothPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<uchar>(20 + 6 * x), static_cast<uchar>(10 + 9 * y),
                                              static_cast<uchar>(120 + 100 * std::sin(x * 0.8 + y * 0.5)), 255);
  return picture;
}

// The bilinear value of the picture at a source position, edges clamped.
cv::Vec3d bilinearAt(const cv::Mat& picture, double sx, double sy) {
  const double cx = std::clamp(sx, 0.0, picture.cols - 1.0), cy = std::clamp(sy, 0.0, picture.rows - 1.0);
  const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
  const int x1 = std::min(x0 + 1, picture.cols - 1), y1 = std::min(y0 + 1, picture.rows - 1);
  const double fx = cx - x0, fy = cy - y0;
  cv::Vec3d v;
  for (int c = 0; c < 3; ++c)
    v[c] = (1 - fy) * ((1 - fx) * picture.at<cv::Vec4b>(y0, x0)[c] + fx * picture.at<cv::Vec4b>(y0, x1)[c]) +
           fy * ((1 - fx) * picture.at<cv::Vec4b>(y1, x0)[c] + fx * picture.at<cv::Vec4b>(y1, x1)[c]);
  return v;
}

// The lowest and highest values the whole picture drawn bilinearly over target shows within half
// a widget pixel of the pixel (x, y), each pixel centre sampling the picture at
// ((x - target.x + 0.5) * W / target.width - 0.5, likewise for y). Worked exactly: over a box, a
// bilinear surface is extreme at the box's corners, where its edges cross the grid lines, or at
// grid nodes inside it.
std::pair<cv::Vec3d, cv::Vec3d> expectedRange(const cv::Mat& picture, cv::Rect target, int x, int y) {
  const auto source = [](double widget, int start, int length, int sourceLength) {
    return std::clamp((widget - start + 0.5) * sourceLength / length - 0.5, 0.0, sourceLength - 1.0);
  };
  const double xa = source(x - 0.5, target.x, target.width, picture.cols);
  const double xb = source(x + 0.5, target.x, target.width, picture.cols);
  const double ya = source(y - 0.5, target.y, target.height, picture.rows);
  const double yb = source(y + 0.5, target.y, target.height, picture.rows);
  std::vector<double> xs = {xa, xb}, ys = {ya, yb};
  for (int k = static_cast<int>(std::ceil(xa)); k <= xb; ++k) xs.push_back(k);
  for (int k = static_cast<int>(std::ceil(ya)); k <= yb; ++k) ys.push_back(k);
  cv::Vec3d low = bilinearAt(picture, xa, ya), high = low;
  for (const double sx : xs)
    for (const double sy : ys) {
      const cv::Vec3d v = bilinearAt(picture, sx, sy);
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], v[c]);
        high[c] = std::max(high[c], v[c]);
      }
    }
  return {low, high};
}

// Paints the enlarged part at its place, clipped to the exposed rectangle, as the view does.
void paintPart(cv::Mat& widget, const cv::Mat& picture, cv::Rect target, cv::Rect exposed) {
  cv::Mat buffer;
  const EnlargedPart part = enlargeExposedPart(picture, target, exposed, buffer);
  ASSERT_FALSE(part.pixels.empty());
  const cv::Rect placed(part.origin, part.pixels.size());
  const cv::Rect drawn = placed & exposed;
  ASSERT_EQ(drawn, exposed & target) << "the enlarged part leaves some of the exposed part unpainted";
  part.pixels(drawn - part.origin).copyTo(widget(drawn));
}

// Within rounding of what the whole drawing shows up to half a widget pixel away (the part's
// whole-pixel placement): a part placed a pixel off leaves that range where the picture changes
// steeply, and an unpainted pixel keeps the widget's magenta.
void expectWholePictureDrawing(const cv::Mat& widget, const cv::Mat& picture, cv::Rect target, cv::Rect area) {
  int wrong = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const auto [low, high] = expectedRange(picture, target, x, y);
      const cv::Vec4b got = widget.at<cv::Vec4b>(y, x);
      for (int c = 0; c < 3; ++c)
        if ((got[c] < low[c] - 1 || got[c] > high[c] + 1) && ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(got[c]) << ", want "
                        << low[c] << " to " << high[c];
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// Whatever part a paint exposes, at any zoom, what lands on screen is the whole picture drawn
// bilinearly over its rectangle: no seam between parts painted apart, no pixel left unpainted.
TEST(ExposedPartScaling, PartsPaintedApartShowTheWholePictureDrawnOverItsRectangle) {
  const cv::Mat picture = smoothPicture(37, 23);
  const cv::Rect targets[] = {
      {7, 11, 370, 230},   // ten times
      {0, 0, 137, 85},     // 3.7 times, uneven
      {-50, -30, 481, 299},  // 13 times, the picture's corner off the widget
      {3, 4, 44, 28},      // barely larger than taken
  };
  for (const cv::Rect& target : targets) {
    SCOPED_TRACE(testing::Message() << "target " << target);
    const cv::Rect widgetRect(0, 0, 400, 260);
    const cv::Rect visible = target & widgetRect;
    cv::Mat widget(widgetRect.size(), CV_8UC4, cv::Scalar(255, 0, 255, 255));
    // A grid of exposed parts of odd sizes covering the visible picture.
    const int stepsX[] = {0, 13, 101, visible.width}, stepsY[] = {0, 7, 64, visible.height};
    for (int i = 0; i + 1 < 4; ++i)
      for (int j = 0; j + 1 < 4; ++j) {
        const cv::Rect exposed(visible.x + std::min(stepsX[i], visible.width), visible.y + std::min(stepsY[j], visible.height),
                               std::min(stepsX[i + 1], visible.width) - std::min(stepsX[i], visible.width),
                               std::min(stepsY[j + 1], visible.height) - std::min(stepsY[j], visible.height));
        if (exposed.empty()) continue;
        paintPart(widget, picture, target, exposed);
      }
    expectWholePictureDrawing(widget, picture, target, visible);
  }
}

// Rounding the piece's size and place leaves it a pixel short of the exposed part's far edge in
// cases like these (found by a search over random sizes); the picture's edge pixels fill in.
TEST(ExposedPartScaling, APartAtThePicturesFarEdgeIsPaintedToTheEdge) {
  const struct {
    cv::Size picture;
    cv::Rect target, exposed;
  } cases[] = {
      {{13, 30}, {-10, 7, 80, 85}, {69, 70, 1, 22}},
      {{16, 40}, {-6, -11, 99, 339}, {52, 198, 41, 45}},
      {{48, 15}, {-17, 24, 59, 101}, {13, 114, 29, 2}},
      {{40, 10}, {17, 7, 356, 53}, {110, 39, 243, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << ", exposed " << c.exposed);
    const cv::Mat picture = smoothPicture(c.picture.width, c.picture.height);
    // Moved so that the whole target lies on the widget: the result does not depend on it.
    const cv::Point by(-std::min(c.target.x, 0), -std::min(c.target.y, 0));
    const cv::Rect shifted(c.target.tl() + by, c.target.size()), exposed(c.exposed.tl() + by, c.exposed.size());
    cv::Mat widget(shifted.br().y, shifted.br().x, CV_8UC4, cv::Scalar(255, 0, 255, 255));
    paintPart(widget, picture, shifted, exposed);
    expectWholePictureDrawing(widget, picture, shifted, exposed);
  }
}

TEST(ExposedPartScaling, NothingToPaintGivesNoPart) {
  const cv::Mat picture = smoothPicture(8, 6);
  cv::Mat buffer;
  EXPECT_TRUE(enlargeExposedPart(picture, {0, 0, 80, 60}, {100, 100, 10, 10}, buffer).pixels.empty());
  EXPECT_TRUE(enlargeExposedPart(cv::Mat(), {0, 0, 80, 60}, {0, 0, 10, 10}, buffer).pixels.empty());
}

// The view paints its zoomed picture through the enlargement, at the picture's place on the
// canvas (given from the bottom).
TEST(ExposedPartScaling, TheZoomedPreviewShowsThePictureWhereTheCanvasPutsIt) {
  const cv::Mat picture = smoothPicture(37, 23);
  PreviewCanvasView view;
  view.resize(500, 300);
  PreviewPicture shown;
  shown.image = QImage(picture.data, picture.cols, picture.rows, static_cast<qsizetype>(picture.step[0]),
                       QImage::Format_RGB32);
  shown.canvas.width = 500;
  shown.canvas.height = 300;
  shown.canvas.picture = {20, 40, 370, 230};  // top at 300 - 40 - 230 = 30
  view.setPicture(shown);
  QImage rendered(500, 300, QImage::Format_RGB32);
  rendered.fill(Qt::magenta);
  view.render(&rendered, QPoint(), QRegion(0, 0, 500, 300));
  // Painted again in two halves, as scrolling exposes them.
  QImage halves(500, 300, QImage::Format_RGB32);
  halves.fill(Qt::magenta);
  view.render(&halves, QPoint(0, 0), QRegion(0, 0, 500, 151));
  view.render(&halves, QPoint(0, 151), QRegion(0, 151, 500, 149));
  const cv::Rect target(20, 30, 370, 230);
  for (const QImage* image : {&rendered, &halves}) {
    const cv::Mat widget(image->height(), image->width(), CV_8UC4, const_cast<uchar*>(image->constBits()),
                         static_cast<std::size_t>(image->bytesPerLine()));
    expectWholePictureDrawing(widget, picture, target, target);
    EXPECT_EQ(widget.at<cv::Vec4b>(10, 10), cv::Vec4b(0, 0, 0, 255)) << "the margin is black";
  }
}
