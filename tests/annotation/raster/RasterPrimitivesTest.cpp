/*
 * Compares the drawing helpers for lines, rectangles, ellipses, contours, dashes, arrows and dots
 * with plain OpenCV calls that draw the same figures. A table pairs each helper call with its
 * reference drawing; one test runs both on fresh layers and compares the pixels, and another runs
 * the helper calls alone on an empty layer. The remaining tests pin the rules around them: pixels
 * are replaced and not blended, odd thicknesses do not throw, and negative ones fill closed
 * figures. The last test covers the layer they draw on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/raster/DashArrowGeometry.h"
#include "annotation/raster/RasterPrimitives.h"

namespace {

// Orange at alpha 200: every channel differs, so a channel written in the wrong place shows.
const cv::Scalar kColor(255, 96, 0, 200);

// Width and height differ, so a helper that swapped x and y would not match its reference.
cv::Mat smallLayer() { return makeCanvasLayer(40, 32); }

// Each primitive, and the same figure drawn by the plain image-library calls (lines and
// figures anti-aliased, in the order the primitive promises); the dash and arrow-head points
// come from their own arithmetic, checked number for number elsewhere. A contour is the
// library's polygon outline or fill, whose edge coverage may round one level apart.
struct PrimitiveCase {
  const char* name;
  std::function<void(cv::Mat&)> draw;
  std::function<void(cv::Mat&)> plain;
  // Largest difference allowed in any channel of any pixel; at the default of 0 the two drawings
  // must be identical.
  int edgeTolerance = 0;
};

void plainSegments(cv::Mat& l, const std::vector<LineSegment>& segments, int thickness) {
  for (const auto& s : segments) cv::line(l, s.from, s.to, kColor, thickness, cv::LINE_AA);
}

const std::vector<cv::Point> kTriangle{{20, 3}, {36, 28}, {4, 28}};

// Some entries pass the corners in reverse, such as (34, 27) before (5, 4), while their reference
// uses the sorted ones, so the helpers must accept corners in either order. Thickness -1 asks for
// a filled figure.
const PrimitiveCase kPrimitiveCases[] = {
    {"rect_outline", [](cv::Mat& l) { drawRectAA(l, {5, 4}, {34, 27}, kColor, 3); },
     [](cv::Mat& l) { cv::rectangle(l, {5, 4}, {34, 27}, kColor, 3, cv::LINE_AA); }},
    {"rect_filled", [](cv::Mat& l) { drawRectAA(l, {34, 27}, {5, 4}, kColor, -1); },
     [](cv::Mat& l) { cv::rectangle(l, {5, 4}, {34, 27}, kColor, cv::FILLED, cv::LINE_AA); }},
    {"ellipse_outline", [](cv::Mat& l) { drawEllipseAA(l, {20, 16}, {14, 10}, kColor, 2); },
     [](cv::Mat& l) { cv::ellipse(l, {20, 16}, {14, 10}, 0, 0, 360, kColor, 2, cv::LINE_AA); }},
    {"ellipse_filled", [](cv::Mat& l) { drawEllipseAA(l, {20, 16}, {14, 10}, kColor, -1); },
     [](cv::Mat& l) { cv::ellipse(l, {20, 16}, {14, 10}, 0, 0, 360, kColor, cv::FILLED, cv::LINE_AA); }},
    {"triangle_outline", [](cv::Mat& l) { drawContourAA(l, {kTriangle}, kColor, 2); },
     [](cv::Mat& l) { cv::polylines(l, kTriangle, true, kColor, 2, cv::LINE_AA); }, 1},
    {"triangle_filled", [](cv::Mat& l) { drawContourAA(l, {kTriangle}, kColor, -1); },
     [](cv::Mat& l) { cv::fillPoly(l, std::vector<std::vector<cv::Point>>{kTriangle}, kColor, cv::LINE_AA); }, 1},
    {"line_aa", [](cv::Mat& l) { drawLineAA(l, {3, 5}, {36, 26}, kColor, 4); },
     [](cv::Mat& l) { cv::line(l, {3, 5}, {36, 26}, kColor, 4, cv::LINE_AA); }},
    {"line_8", [](cv::Mat& l) { drawLine8(l, {3, 5}, {36, 26}, kColor, 3); },
     [](cv::Mat& l) { cv::line(l, {3, 5}, {36, 26}, kColor, 3, cv::LINE_8); }},
    {"dashed_line", [](cv::Mat& l) { drawDashedLine(l, {2, 4}, {37, 29}, kColor, 2, 5); },
     [](cv::Mat& l) { plainSegments(l, dashSegments({2, 4}, {37, 29}, 5), 2); }},
    {"dashed_rect", [](cv::Mat& l) { drawDashedRect(l, {35, 27}, {4, 4}, kColor, 1, 5); },
     [](cv::Mat& l) {
       // Left, bottom, right, top (y down: "bottom" is the larger y).
       plainSegments(l, dashSegments({4, 4}, {4, 27}, 5), 1);
       // Neighbouring sides meet at a corner, and an anti-aliased edge mixes with what is already
       // there, so the order of the sides can show in the corner pixels.
       plainSegments(l, dashSegments({4, 27}, {35, 27}, 5), 1);
       // Runs from the larger y to the smaller; dashSegments gives the same dashes for both
       // directions, so only the order of the sides matters here.
       plainSegments(l, dashSegments({35, 27}, {35, 4}, 5), 1);
       plainSegments(l, dashSegments({35, 4}, {4, 4}, 5), 1);
     }},
    {"arrow", [](cv::Mat& l) { drawArrow(l, {4, 26}, {35, 6}, 30, kColor, 2); },
     [](cv::Mat& l) {
       // The shaft comes first and the head strokes are laid over its tip; with a tolerance of 0,
       // another order could differ where they overlap.
       cv::line(l, {4, 26}, {35, 6}, kColor, 2, cv::LINE_AA);
       plainSegments(l, arrowHeadStrokes({4, 26}, {35, 6}, 30), 2);
     }},
    {"double_arrow", [](cv::Mat& l) { drawDoubleArrow(l, {4, 16}, {35, 16}, 30, kColor, 2); },
     [](cv::Mat& l) {
       cv::line(l, {4, 16}, {35, 16}, kColor, 2, cv::LINE_AA);
       // Yields four strokes, two at the start point followed by two at the end point.
       plainSegments(l, doubleArrowHeadStrokes({4, 16}, {35, 16}, 30), 2);
     }},
    {"dot", [](cv::Mat& l) { drawDotAA(l, {20, 16}, kColor, 9); },
     [](cv::Mat& l) { cv::circle(l, {20, 16}, 1, kColor, 9, cv::LINE_AA); }},
};

// Counts a pixel when any of its four channels is set, so colour drawn with alpha 0 counts as
// well. cv::countNonZero takes only single-channel input.
int countNonZero(const cv::Mat& layer) {
  int n = 0;
  layer.forEach<cv::Vec4b>([&](const cv::Vec4b& px, const int*) {
    if (px != cv::Vec4b(0, 0, 0, 0)) ++n;
  });
  return n;
}

}  // namespace

TEST(RasterPrimitives, EachPrimitiveDrawsWhatThePlainImageLibraryCallsDraw) {
  for (const auto& c : kPrimitiveCases) {
    SCOPED_TRACE(c.name);
    cv::Mat layer = smallLayer(), expected = smallLayer();
    c.draw(layer);
    c.plain(expected);
    // Two blank layers would also match, so the helper must have drawn something.
    EXPECT_GT(countNonZero(layer), 0);
    EXPECT_LE(cv::norm(layer, expected, cv::NORM_INF), c.edgeTolerance);
  }
}

TEST(RasterPrimitives, DrawingReplacesAllFourChannelsWithoutBlending) {
  cv::Mat layer(20, 20, CV_8UC4, cv::Scalar(0, 0, 255, 255));
  // The fill has alpha 0: blending would leave the red beneath visible, whereas replacing stores
  // the new colour together with its zero alpha.
  drawRectAA(layer, {2, 2}, {17, 17}, cv::Scalar(255, 0, 0, 0), -1);
  EXPECT_EQ(layer.at<cv::Vec4b>(10, 10), cv::Vec4b(255, 0, 0, 0));  // invisible red, as painted
  EXPECT_EQ(layer.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 255, 255));

  // Unrounded channels are rounded into the pixel by the drawing call.
  drawRectAA(layer, {2, 2}, {17, 17}, cv::Scalar(0.4 * 255.0, 0, 0, 0.6f * 255.0), -1);
  // 0.4 * 255 gives 102, and 0.6f * 255 lands a hair above 153 because 0.6f is slightly more than
  // 0.6.
  EXPECT_EQ(layer.at<cv::Vec4b>(10, 10), cv::Vec4b(102, 0, 0, 153));
}

// A line has no inside to fill, so a negative thickness is drawn as 1 here, unlike for rectangles
// and ellipses, where it means filled.
TEST(RasterPrimitives, ThicknessBelowOneDrawsOnePixelWideInsteadOfThrowing) {
  for (int thickness : {0, -1, -7}) {
    SCOPED_TRACE(thickness);
    cv::Mat thin = smallLayer(), clamped = smallLayer();
    drawLineAA(thin, {3, 5}, {36, 26}, kColor, 1);
    EXPECT_NO_THROW(drawLineAA(clamped, {3, 5}, {36, 26}, kColor, thickness));
    // Has to come before the calls below, which draw more onto the clamped layer.
    EXPECT_EQ(cv::norm(thin, clamped, cv::NORM_INF), 0);
    EXPECT_NO_THROW(drawLine8(clamped, {3, 5}, {36, 26}, kColor, thickness));
    EXPECT_NO_THROW(drawDashedLine(clamped, {3, 5}, {36, 26}, kColor, thickness, 10));
    EXPECT_NO_THROW(drawArrow(clamped, {3, 5}, {36, 26}, 30, kColor, thickness));
    EXPECT_NO_THROW(drawDoubleArrow(clamped, {3, 5}, {36, 26}, 30, kColor, thickness));
  }
  cv::Mat outline = smallLayer(), zero = smallLayer();
  drawRectAA(outline, {5, 4}, {34, 27}, kColor, 1);
  // Zero on a closed figure means an outline one pixel wide; only negative values fill it.
  drawRectAA(zero, {5, 4}, {34, 27}, kColor, 0);
  EXPECT_EQ(cv::norm(outline, zero, cv::NORM_INF), 0);
  // OpenCV's own ellipse call rejects a negative axis with an exception, so the helper has to deal
  // with the -3 before drawing.
  EXPECT_NO_THROW(drawEllipseAA(zero, {20, 16}, {-3, 4}, kColor, 0));
  EXPECT_NO_THROW(drawDotAA(zero, {20, 16}, kColor, 0));
  // 1 << 20 is 1048576, far above the greatest thickness OpenCV's line call accepts, so the upper
  // end must be limited too.
  EXPECT_NO_THROW(drawLineAA(zero, {0, 0}, {30, 30}, kColor, 1 << 20));
}

TEST(RasterPrimitives, NegativeThicknessFillsClosedFigures) {
  cv::Mat filled = smallLayer(), minusSeven = smallLayer();
  drawEllipseAA(filled, {20, 16}, {14, 10}, kColor, -1);
  // Any negative value has to fill, not just -1, which is the value of cv::FILLED.
  drawEllipseAA(minusSeven, {20, 16}, {14, 10}, kColor, -7);
  EXPECT_EQ(cv::norm(filled, minusSeven, cv::NORM_INF), 0);
  EXPECT_EQ(minusSeven.at<cv::Vec4b>(16, 20), cv::Vec4b(255, 96, 0, 200));
}

TEST(RasterPrimitives, DashedLineCoversTheSamePixelsWhicheverEndComesFirst) {
  // One horizontal, one vertical and one slanted line, since the order of the ends could matter
  // differently in each direction.
  for (const auto& [a, b] : {std::pair{cv::Point(2, 20), cv::Point(38, 20)},
                             std::pair{cv::Point(20, 1), cv::Point(20, 30)},
                             std::pair{cv::Point(2, 3), cv::Point(37, 29)}}) {
    cv::Mat forward = smallLayer(), backward = smallLayer();
    drawDashedLine(forward, a, b, kColor, 2, 5);
    drawDashedLine(backward, b, a, kColor, 2, 5);
    EXPECT_EQ(cv::norm(forward, backward, cv::NORM_INF), 0);
  }
}

TEST(RasterPrimitives, FilledTriangleMatchesAFilledContourOfItsVertices) {
  cv::Mat layer = smallLayer();
  drawContourAA(layer, {{{20, 3}, {36, 28}, {4, 28}}}, kColor, -1);
  // On row 20 the triangle spans roughly columns 9 to 31, so column 20 is well clear of its edges.
  EXPECT_EQ(layer.at<cv::Vec4b>(20, 20), cv::Vec4b(255, 96, 0, 200));  // inside
  EXPECT_EQ(layer.at<cv::Vec4b>(4, 4), cv::Vec4b(0, 0, 0, 0));         // outside
}

TEST(RasterPrimitives, NoCanvasYetLeavesTheEmptyLayerAlone) {
  // A canvas of zero extent gives a matrix without pixels; every helper in the table must return
  // without throwing and without allocating one.
  cv::Mat none = makeCanvasLayer(0, 0);
  ASSERT_TRUE(none.empty());
  for (const auto& c : kPrimitiveCases) EXPECT_NO_THROW(c.draw(none)) << c.name;
  EXPECT_TRUE(none.empty());
}

TEST(CanvasLayer, TakesTheTruncatedExtentAndStartsTransparent) {
  // The fraction is cut off: 1640.9 gives 1640 columns, where rounding would give 1641.
  const cv::Mat layer = makeCanvasLayer(1640.9, 1001);
  EXPECT_EQ(layer.cols, 1640);
  EXPECT_EQ(layer.rows, 1001);
  EXPECT_EQ(layer.type(), CV_8UC4);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}
