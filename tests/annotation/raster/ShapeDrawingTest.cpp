/*
 * Builds shape objects from a press and an end point, draws them with drawShapeBeingDrawn and
 * inspects the resulting four-channel layer. Points are given with y counted upwards and land on
 * the layer at canvas height minus y, so the height stored in the object has to match the layer.
 * Some tests compare pixels with known bounds or with a direct primitive call. The last two use
 * the returned LayerRegion, checking that it holds all that was drawn and yet stays small for
 * outlines.
 */
#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeDrawing.h"

namespace {

const PaintColor kRed{1, 0, 0, 1};

ViewGeometry canvas(double w = 320, double h = 1000) {
  ViewGeometry v;
  v.canvasW = w;
  v.canvasH = h;
  return v;
}

// The object is built for the 320 x 1000 canvas, so a test that draws on a layer of another height
// must overwrite nStreamH_withBlack first, or the shape lands on the wrong rows.
MyPaintObjRef shape(long kind, Point2D press, Point2D end, int thickness = 1) {
  auto s = makeShapeObj(canvas(), kind, thickness, kRed, press, true);
  s->point_MouseUp = end;
  s->isPointMouseUp_Valid = true;
  return s;
}

// One drag step on a fresh transparent layer of the canvas size.
void renderShapeBeingDrawn(cv::Mat& layer, MyPaintObj& shape, const ViewGeometry& view) {
  layer = makeCanvasLayer(view.canvasW, view.canvasH);
  drawShapeBeingDrawn(layer, shape, view.scrollOrigin);
}

// Bounding box of the pixels the drawing made fully solid.
cv::Rect solidBounds(const cv::Mat& layer) {
  cv::Mat solid;
  // Equal lower and upper bounds match only pure opaque red, which keeps partly covered edge
  // pixels out of the bounding box.
  cv::inRange(layer, cv::Scalar(255, 0, 0, 255), cv::Scalar(255, 0, 0, 255), solid);
  return cv::boundingRect(solid);
}

}  // namespace

// Canvas rows are 1000 - 300 = 700 and 1000 - 249 = 751. The rectangle includes both corners, so
// it is 62 x 52. The ellipse uses whole half extents, 61 / 2 = 30 and 51 / 2 = 25, about (230,
// 725), and so ends at column 260 and row 750.
TEST(ShapeBeingDrawn, RectangleCoversTheTruncatedCornersAndEllipseStopsOnePixelShort) {
  cv::Mat layer;
  auto rect = shape(ObjType_Square, {200, 300}, {261, 249});
  renderShapeBeingDrawn(layer, *rect, canvas());
  EXPECT_EQ(solidBounds(layer), cv::Rect(200, 700, 62, 52));  // x 200-261, y 700-751

  auto round = shape(ObjType_Round, {200, 300}, {261, 249});
  renderShapeBeingDrawn(layer, *round, canvas());
  EXPECT_EQ(solidBounds(layer), cv::Rect(200, 700, 61, 51));  // x 200-260, y 700-750
}

TEST(ShapeBeingDrawn, EveryKindDrawsTheSameAsItsPrimitive) {
  const cv::Scalar red(255, 0, 0, 255);
  // Pairs a kind with the direct call that must give the same pixels. The ellipse takes the middle
  // (130, 140) and half extents 30 and 40. The triangle's third vertex mirrors the end point about
  // the press column: 2 x 100 - 160 = 40.
  struct Case {
    long kind;
    std::function<void(cv::Mat&)> primitive;
  };
  // Press (100, 900), end (160, 820) on a 1000-high canvas: canvas points (100, 100), (160, 180).
  const Case cases[] = {
      {ObjType_SquareLine, [&](cv::Mat& l) { drawRectAA(l, {100, 100}, {160, 180}, red, 4); }},
      {ObjType_RoundLine, [&](cv::Mat& l) { drawEllipseAA(l, {130, 140}, {30, 40}, red, 4); }},
      {ObjType_TriangleLine,
       [&](cv::Mat& l) { drawContourAA(l, {{{100, 100}, {160, 180}, {40, 180}}}, red, 4); }},
      {ObjType_Triangle,
       [&](cv::Mat& l) { drawContourAA(l, {{{100, 100}, {160, 180}, {40, 180}}}, red, -1); }},
      {ObjType_Line, [&](cv::Mat& l) { drawLineAA(l, {100, 100}, {160, 180}, red, 4); }},
      {ObjType_DottedLine,
       [&](cv::Mat& l) { drawDashedLine(l, {100, 100}, {160, 180}, red, 4, 10); }},
      {ObjType_SingleArrow,
       [&](cv::Mat& l) { drawArrow(l, {100, 100}, {160, 180}, 30, red, 4); }},
      {ObjType_DoubleArrow,
       [&](cv::Mat& l) { drawDoubleArrow(l, {100, 100}, {160, 180}, 30, red, 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    cv::Mat layer, expected = cv::Mat(1000, 320, CV_8UC4, cv::Scalar::all(0));
    auto s = shape(c.kind, {100, 900}, {160, 820}, 4);
    renderShapeBeingDrawn(layer, *s, canvas());
    c.primitive(expected);
    // NORM_INF is the largest difference in any channel, so 0 demands identical pixels, soft edges
    // included.
    EXPECT_EQ(cv::norm(layer, expected, cv::NORM_INF), 0);
  }
}

// Cutting 0.5 x 255 = 127.5 to a whole number before the drawing call would give 127 instead of
// 128. Red 128 beside alpha 102 also shows that colours are stored without being multiplied by
// alpha.
TEST(ShapeBeingDrawn, ColourChannelsAreHandedOverUnrounded) {
  cv::Mat layer;
  auto s = makeShapeObj(canvas(), ObjType_Square, 1, {0.5, 0.2, 1, 0.4}, {10, 990}, true);
  s->point_MouseUp = {30, 970};
  renderShapeBeingDrawn(layer, *s, canvas());
  // 127.5 and 51.0 and 102.0, rounded once by the drawing call.
  EXPECT_EQ(layer.at<cv::Vec4b>(20, 20), cv::Vec4b(128, 51, 255, 102));
}

TEST(ShapeBeingDrawn, UnknownKindLeavesAnEmptyLayerAndTheObjectUntouched) {
  cv::Mat layer = makeCanvasLayer(320, 1000);
  auto s = shape(ObjType_SmoothPen, {200, 300}, {261, 249});
  EXPECT_TRUE(drawShapeBeingDrawn(layer, *s, {}).empty());
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
  // Still zero because an unknown kind is turned down before any geometry is written.
  EXPECT_EQ(s->fX1_cv, 0);
}

// Only the view used for drawing has no size; the object keeps its canvas height of 1000. Geometry
// must not depend on there being a layer to draw on.
TEST(ShapeBeingDrawn, WithoutACanvasTheGeometryIsStillDerived) {
  cv::Mat layer;
  auto s = shape(ObjType_DoubleArrow, {200, 300}, {261, 249});
  EXPECT_NO_THROW(renderShapeBeingDrawn(layer, *s, canvas(0, 0)));
  EXPECT_TRUE(layer.empty());
  EXPECT_EQ(s->fApex2x_cv, 261);
}

// The third vertex is at column 2 x 30 - 100 = -40. On row 178 the left edge is near column -38,
// so column 0 lies well inside the fill and must be solid.
TEST(ShapeBeingDrawn, TriangleReachingPastTheLeftEdgeIsClipped) {
  cv::Mat layer;
  auto s = shape(ObjType_Triangle, {30, 900}, {100, 820});
  renderShapeBeingDrawn(layer, *s, canvas());
  EXPECT_EQ(layer.at<cv::Vec4b>(178, 0), cv::Vec4b(255, 0, 0, 255));
}

// Every pixel a shape's drawing reaches lies in its drawing area: cleared there, a layer holding
// only the shape is empty again. Shapes of every kind and many thicknesses, small and large,
// reaching past the layer's edges.
TEST(ShapeDrawingArea, HoldsEveryPixelTheShapeDraws) {
  // The fixed seed gives the same shapes on every run of a build, so a failing trial number can be
  // reproduced.
  std::mt19937 random(58);
  // Drawing a kind at random relies on the shape kinds being consecutive numbers from
  // ObjType_SquareLine to ObjType_DoubleArrow.
  std::uniform_int_distribution<int> x(-200, 1799), y(-200, 1399), kind(ObjType_SquareLine, ObjType_DoubleArrow);
  std::uniform_int_distribution<int> thickness(1, 40), span(0, 3);
  const cv::Size size(1600, 1200);
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    const long k = kind(random);
    // Mostly small shapes, some spanning most of the layer.
    const Point2D press{static_cast<double>(x(random)), static_cast<double>(y(random))};
    const double reach = span(random) == 0 ? 1600 : 120;
    std::uniform_real_distribution<double> offset(-reach, reach);
    const Point2D end{press.x + std::round(offset(random)), press.y + std::round(offset(random))};
    auto s = shape(k, press, end, thickness(random));
    s->nStreamH_withBlack = size.height;
    cv::Mat layer = makeCanvasLayer(size.width, size.height);
    const LayerRegion area = drawShapeBeingDrawn(layer, *s, {});
    // Each sub-matrix shares the layer's pixels, so setTo clears the layer itself. OpenCV raises
    // an error for a rectangle outside the matrix, so rects(size) has to clip to the layer.
    for (const cv::Rect& r : area.rects(size)) layer(r).setTo(cv::Scalar::all(0));
    // countNonZero takes one channel only, hence reshape(1), which lines up the four channels as
    // plain bytes.
    ASSERT_EQ(cv::countNonZero(layer.reshape(1)), 0) << "kind " << k << ", thickness " << s->nThickness;
  }
}

// An outline's area is the band along its edges: a large one covers a small part of its box.
TEST(ShapeDrawingArea, AnOutlineCoversTheBandAlongItsEdgesNotItsWholeBox) {
  const cv::Size size(4000, 3000);
  // Filled kinds are left out because their area has to include the inside.
  for (long k : {ObjType_SquareLine, ObjType_RoundLine, ObjType_TriangleLine, ObjType_Line, ObjType_DottedLine,
                 ObjType_SingleArrow, ObjType_DoubleArrow}) {
    SCOPED_TRACE(k);
    auto s = shape(k, {1200, 2800}, {3800, 200}, 6);
    s->nStreamH_withBlack = size.height;
    cv::Mat layer = makeCanvasLayer(size.width, size.height);
    double covered = 0;
    // Pixels shared by overlapping rectangles count more than once, so the sum can overstate the
    // covered area but not understate it.
    for (const cv::Rect& r : drawShapeBeingDrawn(layer, *s, {}).rects(size)) covered += r.area();
    EXPECT_LT(covered, 0.2 * 2600 * 2600);
  }
}
