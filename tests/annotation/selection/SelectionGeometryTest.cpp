/*
 * Pins down the arithmetic that moves and scales a selected shape within the picture's limit. A
 * move works from the pointer and the stored centre-to-corner offsets; it rewrites corners,
 * extents and centre but leaves the offsets alone. Scaling a rectangle takes two calls in order:
 * grabCornerForHandles stores the fixed corner in fX1_cv and fY1_cv, then scaleSelectedTo puts the
 * pointer in fX2_cv and fY2_cv and derives the rest, including the offsets that a later move
 * reads. Moving and scaling both return false for a refused pointer, and the object then keeps its
 * last accepted geometry.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/selection/SelectionGeometry.h"

namespace {

// A picture filling the canvas document 0..1000 x 0..1000 with no inset.
const LimitRect kWide = limitRectFor(0, 0, 1000, 1000, 0);

// Expects sorted bounds. The corners run P1 (min, min), P2 (min, max), P3 (max, max), P4 (max,
// min), so P1 and P3 are opposite, as are P2 and P4. Apexes, centre and offsets are not set here;
// a test that needs them sets them or has them computed.
MyPaintObj rectangle(float minX, float minY, float maxX, float maxY) {
  MyPaintObj s;
  s.nObjType = ObjType_SquareLine;
  s.fX1_cv = minX, s.fY1_cv = minY, s.fX2_cv = maxX, s.fY2_cv = maxY;
  s.fP1x_cv = minX, s.fP1y_cv = minY, s.fP2x_cv = minX, s.fP2y_cv = maxY;
  s.fP3x_cv = maxX, s.fP3y_cv = maxY, s.fP4x_cv = maxX, s.fP4y_cv = minY;
  return s;
}

}  // namespace

TEST(SelectionGeometry, TheLimitIsThePictureInsetByTheThicknessUpperBoundsExcluded) {
  const LimitRect l = limitRectFor(50, 40, 400, 300, 5);
  EXPECT_TRUE(l.contains(55, 45));
  EXPECT_FALSE(l.contains(54.9, 45));
  EXPECT_TRUE(l.contains(444.9, 334.9));
  EXPECT_FALSE(l.contains(445, 100));  // R.x + R.width - t
  EXPECT_FALSE(l.contains(100, 335));
  // The admitted range would be 5 <= x < 5, which is empty, so even the lower bound itself is
  // refused.
  EXPECT_FALSE(limitRectFor(0, 0, 10, 300, 5).contains(5, 100));  // 2t = width
}

TEST(SelectionGeometry, AMovePutsTheCentreUnderThePointerByTheOffsets) {
  MyPaintObj s;
  s.nObjType = ObjType_SquareLine;
  // An offset is centre minus corner, so a corner is found as pointer minus offset: 300.5 - 20 =
  // 280.5 on the left and 300.5 + 21 = 321.5 on the right.
  s.fA1x_Offset_cv = 20, s.fA1y_Offset_cv = 20;
  s.fA2x_Offset_cv = 20, s.fA2y_Offset_cv = -20;
  s.fA3x_Offset_cv = -21, s.fA3y_Offset_cv = -20;
  s.fA4x_Offset_cv = -21, s.fA4y_Offset_cv = 20;
  ASSERT_TRUE(moveSelectedTo(s, 300.5, 200, kWide));
  EXPECT_FLOAT_EQ(s.fApex1x_cv, 280.5);
  EXPECT_FLOAT_EQ(s.fApex1y_cv, 180);
  EXPECT_FLOAT_EQ(s.fApex2x_cv, 280.5);
  EXPECT_FLOAT_EQ(s.fApex2y_cv, 220);
  EXPECT_FLOAT_EQ(s.fApex3x_cv, 321.5);
  EXPECT_FLOAT_EQ(s.fApex3y_cv, 220);
  EXPECT_FLOAT_EQ(s.fApex4x_cv, 321.5);
  EXPECT_FLOAT_EQ(s.fApex4y_cv, 180);
  EXPECT_FLOAT_EQ(s.fX1_cv, 280.5);
  EXPECT_FLOAT_EQ(s.fY1_cv, 180);
  EXPECT_FLOAT_EQ(s.fX2_cv, 321.5);
  EXPECT_FLOAT_EQ(s.fY2_cv, 220);
  // Half the width, (321.5 - 280.5) / 2; fAS is likewise half the height, (220 - 180) / 2.
  EXPECT_FLOAT_EQ(s.fAL, 20.5);
  EXPECT_FLOAT_EQ(s.fAS, 20);
  // The centre is the pointer itself, not the middle of the box: with the uneven offsets 20 and
  // -21 that middle would be 301.
  EXPECT_FLOAT_EQ(s.fCX_cv, 300.5);
  EXPECT_FLOAT_EQ(s.fCY_cv, 200);
  EXPECT_FLOAT_EQ(s.fP3x_cv, 321.5);
  EXPECT_FLOAT_EQ(s.fP3y_cv, 220);
  EXPECT_EQ(s.fA3x_Offset_cv, -21);  // a move never changes the form
}

TEST(SelectionGeometry, AMoveTakingACornerOutOfTheLimitChangesNothing) {
  // Box 40 wide around the centre: corners at centre -20 and +20.
  MyPaintObj s = rectangle(0, 0, 0, 0);
  s.fA1x_Offset_cv = 20, s.fA1y_Offset_cv = 20, s.fA2x_Offset_cv = 20, s.fA2y_Offset_cv = -20;
  s.fA3x_Offset_cv = -20, s.fA3y_Offset_cv = -20, s.fA4x_Offset_cv = -20, s.fA4y_Offset_cv = 20;
  const LimitRect l = limitRectFor(100, 100, 400, 400, 4);  // 104 <= x < 496
  EXPECT_TRUE(moveSelectedTo(s, 124, 300, l));               // left corner at 104: admitted
  EXPECT_FLOAT_EQ(s.fX1_cv, 104);
  EXPECT_FALSE(moveSelectedTo(s, 476, 300, l));  // right corner at 496: refused
  // The same lower bound on the other axis: the upper corners would be at 123 - 20 = 103, below
  // 104.
  EXPECT_FALSE(moveSelectedTo(s, 300, 123, l));
  EXPECT_FLOAT_EQ(s.fCX_cv, 124);  // the last accepted place stays
  EXPECT_FLOAT_EQ(s.fCY_cv, 300);
  // The right corner comes to 495.9, just under the excluded 496. A refused move therefore does
  // not block the next one.
  EXPECT_TRUE(moveSelectedTo(s, 475.9, 300, l));
}

// Grabbing a handle stores the opposite corner as X1, Y1 and the grabbed one as X2, Y2. With the
// first flag set, P1 is grabbed, so P3 (140, 90) becomes the fixed corner.
TEST(SelectionGeometry, TheCornerTableFixesTheOppositeCorner) {
  struct Case {
    HandleFlags flags;
    float x1, y1, x2, y2;
  };
  // P1 (100, 50), P2 (100, 90), P3 (140, 90), P4 (140, 50).
  const Case cases[] = {
      {{true, false, false, false}, 140, 90, 100, 50},
      {{false, true, false, false}, 140, 50, 100, 90},
      {{false, false, true, false}, 100, 50, 140, 90},
      {{false, false, false, true}, 100, 90, 140, 50},
      {{true, false, false, true}, 100, 90, 140, 50},  // overlapping: the last one decides
  };
  for (const Case& c : cases) {
    MyPaintObj s = rectangle(100, 50, 140, 90);
    // Clears the extents that rectangle() filled in. Without this the third case would pass even
    // if nothing were written, because its expected values are the ones rectangle() sets.
    s.fX1_cv = s.fY1_cv = s.fX2_cv = s.fY2_cv = -1;
    grabCornerForHandles(s, c.flags);
    EXPECT_FLOAT_EQ(s.fX1_cv, c.x1);
    EXPECT_FLOAT_EQ(s.fY1_cv, c.y1);
    EXPECT_FLOAT_EQ(s.fX2_cv, c.x2);
    EXPECT_FLOAT_EQ(s.fY2_cv, c.y2);
  }
}

TEST(SelectionGeometry, ScalingARectangleByItsFirstHandle) {
  MyPaintObj s = rectangle(100, 50, 140, 90);
  // Has to come before the scaling: rectangle() left (100, 50) in X1, Y1, and the scaling needs
  // the fixed corner (140, 90) there.
  grabCornerForHandles(s, {true, false, false, false});
  // Canvas height 500: the canvas point (60, 30) is the document point (60, 470).
  ASSERT_TRUE(scaleSelectedTo(s, {60.7, 470.2}, 500, kWide, {true, false, false, false}));
  // X1, Y1 keep the fixed corner and X2, Y2 take the pointer, so these extents are not sorted:
  // here X1 is greater than X2.
  EXPECT_FLOAT_EQ(s.fX1_cv, 140);
  EXPECT_FLOAT_EQ(s.fY1_cv, 90);
  EXPECT_FLOAT_EQ(s.fX2_cv, 60);
  EXPECT_FLOAT_EQ(s.fY2_cv, 30);
  // The apexes are sorted, whichever handle was dragged: the first is the smallest corner (60, 30)
  // and the third the largest (140, 90).
  EXPECT_FLOAT_EQ(s.fApex1x_cv, 60);
  EXPECT_FLOAT_EQ(s.fApex1y_cv, 30);
  EXPECT_FLOAT_EQ(s.fApex2x_cv, 60);
  EXPECT_FLOAT_EQ(s.fApex2y_cv, 90);
  EXPECT_FLOAT_EQ(s.fApex3x_cv, 140);
  EXPECT_FLOAT_EQ(s.fApex3y_cv, 90);
  EXPECT_FLOAT_EQ(s.fApex4x_cv, 140);
  EXPECT_FLOAT_EQ(s.fApex4y_cv, 30);
  EXPECT_FLOAT_EQ(s.fAL, 40);
  EXPECT_FLOAT_EQ(s.fAS, 30);
  EXPECT_FLOAT_EQ(s.fCX_cv, 100);
  EXPECT_FLOAT_EQ(s.fCY_cv, 60);
  // The offsets are rebuilt as centre minus corner, for example 100 - 60 = 40 and 60 - 90 = -30,
  // so that a later move keeps the new size.
  EXPECT_EQ(s.fA1x_Offset_cv, 40);
  EXPECT_EQ(s.fA1y_Offset_cv, 30);
  EXPECT_EQ(s.fA2x_Offset_cv, 40);
  EXPECT_EQ(s.fA2y_Offset_cv, -30);
  EXPECT_EQ(s.fA3x_Offset_cv, -40);
  EXPECT_EQ(s.fA3y_Offset_cv, -30);
  EXPECT_EQ(s.fA4x_Offset_cv, -40);
  EXPECT_EQ(s.fA4y_Offset_cv, 30);
}

TEST(SelectionGeometry, AnOddWidthKeepsAHalfPixelCentreAndTruncatedOffsets) {
  MyPaintObj s = rectangle(10, 50, 40, 90);
  grabCornerForHandles(s, {false, false, true, false});  // fixed corner P1 (10, 50)
  ASSERT_TRUE(scaleSelectedTo(s, {21, 410}, 500, kWide, {false, false, true, false}));
  // The box now runs from 10 to 21, so the centre is 15.5 and the exact offsets are 5.5 and -5.5.
  // Both are cut towards zero; rounding down would give -6 on the right.
  EXPECT_FLOAT_EQ(s.fCX_cv, 15.5);
  EXPECT_EQ(s.fA1x_Offset_cv, 5);
  EXPECT_EQ(s.fA2x_Offset_cv, 5);
  EXPECT_EQ(s.fA3x_Offset_cv, -5);
  EXPECT_EQ(s.fA4x_Offset_cv, -5);
}

// These kinds need no grabCornerForHandles call first: the flag picks the vertex directly, and the
// other vertices stay where they were.
TEST(SelectionGeometry, TrianglesAndLinesMoveOnlyTheGrabbedVertex) {
  MyPaintObj tri;
  tri.nObjType = ObjType_TriangleLine;
  tri.fApex1x_cv = 150, tri.fApex1y_cv = 100, tri.fApex2x_cv = 200, tri.fApex2y_cv = 180;
  tri.fApex3x_cv = 100, tri.fApex3y_cv = 180;
  ASSERT_TRUE(scaleSelectedTo(tri, {90, 300}, 500, kWide, {false, false, true, false}));
  EXPECT_FLOAT_EQ(tri.fApex3x_cv, 90);
  EXPECT_FLOAT_EQ(tri.fApex3y_cv, 200);
  // A triangle has three vertices, so the fourth apex repeats the third and has to follow it.
  EXPECT_FLOAT_EQ(tri.fApex4x_cv, 90);
  EXPECT_FLOAT_EQ(tri.fApex4y_cv, 200);
  EXPECT_FLOAT_EQ(tri.fApex1x_cv, 150);
  // The extents are the bounding box of the three vertices: x from 90 to 200, y from 100 to 200.
  EXPECT_FLOAT_EQ(tri.fX1_cv, 90);
  EXPECT_FLOAT_EQ(tri.fY1_cv, 100);
  EXPECT_FLOAT_EQ(tri.fX2_cv, 200);
  EXPECT_FLOAT_EQ(tri.fY2_cv, 200);

  MyPaintObj ln;
  ln.nObjType = ObjType_SingleArrow;
  ln.fApex1x_cv = 10, ln.fApex1y_cv = 10, ln.fApex2x_cv = 50, ln.fApex2y_cv = 10;
  ASSERT_TRUE(scaleSelectedTo(ln, {30, 470}, 500, kWide, {true, false, false, false}));
  EXPECT_FLOAT_EQ(ln.fApex1x_cv, 30);
  EXPECT_FLOAT_EQ(ln.fApex1y_cv, 30);
  // A line has two ends, held twice: the third apex repeats the first and the fourth repeats the
  // second. The fourth was not set above, so its 50 comes from the scaling.
  EXPECT_FLOAT_EQ(ln.fApex3x_cv, 30);
  EXPECT_FLOAT_EQ(ln.fApex3y_cv, 30);
  EXPECT_FLOAT_EQ(ln.fApex2x_cv, 50);
  EXPECT_FLOAT_EQ(ln.fApex4x_cv, 50);
}

TEST(SelectionGeometry, AScalePointerOutsideTheLimitChangesNothing) {
  MyPaintObj s = rectangle(100, 50, 140, 90);
  grabCornerForHandles(s, {true, false, false, false});
  // Copied after the grab, since the grab itself changes the extents.
  const MyPaintObj before = s;
  const LimitRect l = limitRectFor(20, 20, 400, 400, 3);  // 23 <= x < 417
  EXPECT_FALSE(scaleSelectedTo(s, {22.9, 300}, 500, l, {true, false, false, false}));
  EXPECT_FALSE(scaleSelectedTo(s, {417, 300}, 500, l, {true, false, false, false}));
  EXPECT_FLOAT_EQ(s.fX2_cv, before.fX2_cv);
  EXPECT_FLOAT_EQ(s.fCX_cv, before.fCX_cv);
  EXPECT_TRUE(scaleSelectedTo(s, {23, 300}, 500, l, {true, false, false, false}));
  EXPECT_FLOAT_EQ(s.fX2_cv, 23);
}
