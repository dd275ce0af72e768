/*
 * Checks how deriveShapeGeometry turns a press point, an end point and a scroll origin into the
 * canvas geometry stored in a MyPaintObj. Each test fills in the inputs by hand, derives once or
 * more and compares the stored fields with worked values. The scroll origin is added to a point
 * and y is then flipped by the canvas height. The two canvas points keep the drag direction and
 * any fraction, while the box, centre, vertices and offsets come from truncated coordinates.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

MyPaintObj shape(long kind, Point2D press, Point2D end, int canvasH = 1000) {
  MyPaintObj s;
  s.nObjType = kind;
  s.nStreamH_withBlack = canvasH;
  s.point_MouseDown = press;
  s.point_MouseUp = end;
  return s;
}

// Expected results, in the order expectGeometry reads them. The corners go top-left, bottom-left,
// bottom-right, top-right. The offsets are the centre minus each apex, in whole pixels.
struct Geometry {
  float x1, y1, x2, y2;
  float apex[8];
  float cx, cy, al, as;
  float corners[8];
  int offsets[8];
};

void expectGeometry(const MyPaintObj& s, const Geometry& g) {
  EXPECT_FLOAT_EQ(s.fX1_cv, g.x1);
  EXPECT_FLOAT_EQ(s.fY1_cv, g.y1);
  EXPECT_FLOAT_EQ(s.fX2_cv, g.x2);
  EXPECT_FLOAT_EQ(s.fY2_cv, g.y2);
  const float apex[8] = {s.fApex1x_cv, s.fApex1y_cv, s.fApex2x_cv, s.fApex2y_cv,
                         s.fApex3x_cv, s.fApex3y_cv, s.fApex4x_cv, s.fApex4y_cv};
  const float corners[8] = {s.fP1x_cv, s.fP1y_cv, s.fP2x_cv, s.fP2y_cv,
                            s.fP3x_cv, s.fP3y_cv, s.fP4x_cv, s.fP4y_cv};
  const int offsets[8] = {s.fA1x_Offset_cv, s.fA1y_Offset_cv, s.fA2x_Offset_cv, s.fA2y_Offset_cv,
                          s.fA3x_Offset_cv, s.fA3y_Offset_cv, s.fA4x_Offset_cv, s.fA4y_Offset_cv};
  for (int i = 0; i < 8; ++i) {
    // An even index is an x and an odd one a y: index 5 is the y of the third point.
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(apex[i], g.apex[i]);
    EXPECT_FLOAT_EQ(corners[i], g.corners[i]);
    EXPECT_EQ(offsets[i], g.offsets[i]);
  }
  EXPECT_FLOAT_EQ(s.fCX_cv, g.cx);
  EXPECT_FLOAT_EQ(s.fCY_cv, g.cy);
  EXPECT_FLOAT_EQ(s.fAL, g.al);
  EXPECT_FLOAT_EQ(s.fAS, g.as);
}

// Press (200, 300) and end (261, 249) on a canvas 1000 high. The box is 61 x 51, and its halves
// are cut to 30 and 25, giving the centre (230, 725). Offsets are therefore uneven: 230 - 200 = 30
// but 230 - 261 = -31.
const Geometry kBox = {200, 700, 261, 751,
                       {200, 700, 200, 751, 261, 751, 261, 700},
                       230, 725, 30, 25,
                       {200, 700, 200, 751, 261, 751, 261, 700},
                       {30, 25, 30, -26, -31, -26, -31, 25}};

}  // namespace

TEST(ShapeGeometry, BoxKindsTakeTruncatedCornersAndLowerHalfExtents) {
  for (long kind : {ObjType_SquareLine, ObjType_Square, ObjType_RoundLine, ObjType_Round}) {
    SCOPED_TRACE(kind);
    auto s = shape(kind, {200, 300}, {261, 249});
    ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
    expectGeometry(s, kBox);
  }
}

TEST(ShapeGeometry, ReversedDragOnlyExchangesTheTwoCanvasPoints) {
  auto s = shape(ObjType_SquareLine, {261, 249}, {200, 300});
  ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
  Geometry g = kBox;
  // Box, centre and vertices are sorted by position, so a drag from the opposite corner leaves
  // them as they were.
  g.x1 = 261, g.y1 = 751, g.x2 = 200, g.y2 = 700;
  expectGeometry(s, g);
}

// With the fraction kept, the centre would be (200.5 + 261.5) / 2 = 231. The expected 230 shows
// that the coordinates are truncated first.
TEST(ShapeGeometry, FractionalScrollKeepsTheCanvasPointsAndTruncatesTheRest) {
  auto s = shape(ObjType_Round, {200, 300}, {261, 249});
  ASSERT_TRUE(deriveShapeGeometry(s, {0.5, 0}));
  Geometry g = kBox;
  g.x1 = 200.5f, g.x2 = 261.5f;
  expectGeometry(s, g);
}

// The third vertex is at 2 x 100 - 160 = 40, so the box runs from 40 to 160 and is centred on the
// press column. The fourth apex repeats the third.
TEST(ShapeGeometry, TriangleMirrorsTheEndPointAboutThePressColumn) {
  auto s = shape(ObjType_Triangle, {100, 900}, {160, 820});
  ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
  expectGeometry(s, {100, 100, 160, 180,
                     {100, 100, 160, 180, 40, 180, 40, 180},
                     100, 140, 60, 40,
                     {40, 100, 40, 180, 160, 180, 160, 100},
                     {0, 40, -60, -40, 60, -40, 60, -40}});
}

// The vertex at 2 x 30 - 100 = -40 is stored unclipped. Clamping it to 0 would shift the centre
// off the press column 30 and shrink the half width of 70.
TEST(ShapeGeometry, TriangleThirdVertexMayLieLeftOfTheCanvas) {
  auto s = shape(ObjType_TriangleLine, {30, 900}, {100, 820});
  ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
  EXPECT_FLOAT_EQ(s.fApex3x_cv, -40);
  EXPECT_FLOAT_EQ(s.fP1x_cv, -40);
  EXPECT_FLOAT_EQ(s.fAL, 70);
  EXPECT_FLOAT_EQ(s.fCX_cv, 30);
  EXPECT_EQ(s.fA3x_Offset_cv, 70);
}

// A line has two ends, so apexes 3 and 4 repeat 1 and 2, while the four corners still describe the
// whole box.
TEST(ShapeGeometry, LineKindsRunFromPressToEndPoint) {
  for (long kind : {ObjType_Line, ObjType_DottedLine, ObjType_SingleArrow, ObjType_DoubleArrow}) {
    SCOPED_TRACE(kind);
    auto s = shape(kind, {100, 900}, {160, 820});
    ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
    expectGeometry(s, {100, 100, 160, 180,
                       {100, 100, 160, 180, 100, 100, 160, 180},
                       130, 140, 30, 40,
                       {100, 100, 100, 180, 160, 180, 160, 100},
                       {30, 40, -30, -40, 30, 40, -30, -40}});
  }
}

// A shape of no size is still accepted. The scroll is added before the flip: x is 50 + 10 = 60 and
// y is 1000 - (60 + 20) = 920.
TEST(ShapeGeometry, DragBackOntoThePressPointCollapsesEverything) {
  auto s = shape(ObjType_SingleArrow, {50, 60}, {50, 60});
  ASSERT_TRUE(deriveShapeGeometry(s, {10, 20}));
  EXPECT_FLOAT_EQ(s.fAL, 0);
  EXPECT_FLOAT_EQ(s.fAS, 0);
  EXPECT_FLOAT_EQ(s.fApex1x_cv, s.fApex2x_cv);
  EXPECT_FLOAT_EQ(s.fCX_cv, 60);
  EXPECT_FLOAT_EQ(s.fCY_cv, 920);
}

// The first, larger box must leave no trace, because a drag derives the same object again with
// each new end point.
TEST(ShapeGeometry, EachStepOverwritesTheLastOne) {
  auto s = shape(ObjType_SquareLine, {200, 300}, {400, 100});
  ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
  s.point_MouseUp = {261, 249};
  ASSERT_TRUE(deriveShapeGeometry(s, {0, 0}));
  expectGeometry(s, kBox);
}

// A refused kind returns false and keeps the fields at their initial zero. One field each is
// sampled from the canvas points, the centre and the offsets.
TEST(ShapeGeometry, OtherKindsWriteNothing) {
  for (long kind : {0L, ObjType_SmoothPen, ObjType_Eraser, ObjType_Mask}) {
    auto s = shape(kind, {200, 300}, {261, 249});
    EXPECT_FALSE(deriveShapeGeometry(s, {0, 0}));
    EXPECT_EQ(s.fX1_cv, 0);
    EXPECT_EQ(s.fCX_cv, 0);
    EXPECT_EQ(s.fA1x_Offset_cv, 0);
  }
}
