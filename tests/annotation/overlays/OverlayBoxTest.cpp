/*
 * Follows an overlay box through being centred, moved, scaled and held inside its clip view. The
 * centre and the half sizes determine the box, and its edges are derived from them in two systems,
 * _oc and _cv, whose y axes run in opposite directions. Moving and scaling build on a box that
 * initOverlayBox has set up, and the limits act on the centre, leaving the size as it is.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayBox.h"

namespace {

MyPaintObj centredBox() {
  MyPaintObj box;
  initOverlayBox(box, 1000, 700);
  return box;
}

TEST(OverlayBox, FirstBoxInA1000x700ClipViewIsCentredWithHalfSizes150) {
  const MyPaintObj box = centredBox();
  EXPECT_EQ(box.nClipViewW, 1000);
  EXPECT_EQ(box.nClipViewH, 700);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 500);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 350);
  EXPECT_FLOAT_EQ(box.fMH_AL, 150);
  EXPECT_FLOAT_EQ(box.fMH_AS, 150);
  EXPECT_FLOAT_EQ(box.fMH_minX_oc, 350);
  EXPECT_FLOAT_EQ(box.fMH_maxX_oc, 650);
  EXPECT_FLOAT_EQ(box.fMH_minY_oc, 200);
  EXPECT_FLOAT_EQ(box.fMH_maxY_oc, 500);
  EXPECT_FLOAT_EQ(box.fMH_CY_cv, 350);
  EXPECT_FLOAT_EQ(box.fMH_minY_cv, 200);
  EXPECT_FLOAT_EQ(box.fMH_maxY_cv, 500);
}

TEST(OverlayBox, AnOddClipViewSizeGivesAHalfPointCentre) {
  MyPaintObj box;
  initOverlayBox(box, 1001, 701);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 500.5f);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 350.5f);
  EXPECT_FLOAT_EQ(box.fMH_CY_cv, 350.5f);
}

TEST(OverlayBox, PushedPastTheLeftOrRightEdgeComesBackFlush) {
  MyPaintObj box = centredBox();
  // Setting the centre alone leaves the edges stale; keepOverlayBoxInArea derives them again. Here
  // 100 - 150 = -50 lies past the left edge, so the centre moves to 150. Later 900 + 150 = 1050
  // passes the right edge and gives 850.
  box.fMH_CX_oc = 100;
  keepOverlayBoxInArea(box, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 150);
  EXPECT_FLOAT_EQ(box.fMH_minX_oc, 0);
  box.fMH_CX_oc = 900;
  keepOverlayBoxInArea(box, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 850);
  EXPECT_FLOAT_EQ(box.fMH_maxX_cv, 1000);
}

TEST(OverlayBox, ABoxLargerThanTheAreaEndsOnTheRightAndTopEdges) {
  MyPaintObj box = centredBox();
  box.fMH_AL = 600;
  box.fMH_AS = 400;
  keepOverlayBoxInArea(box, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 400);  // 500 -> 600 by the left test, -> 400 by the right one
  EXPECT_FLOAT_EQ(box.fMH_minX_oc, -200);
  EXPECT_FLOAT_EQ(box.fMH_maxX_oc, 1000);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 300);  // 350 -> 400 -> 300
  EXPECT_FLOAT_EQ(box.fMH_maxY_oc, 700);
  // The size is not reduced to fit, which is why the left edge ends at 400 - 600 = -200.
  EXPECT_FLOAT_EQ(box.fMH_AL, 600);
}

TEST(OverlayBox, AShrunkClipViewMovesTheBoxBackInsideKeepingItsSize) {
  MyPaintObj box = centredBox();
  keepOverlayBoxInArea(box, 600, 400);
  EXPECT_EQ(box.nClipViewW, 600);
  EXPECT_EQ(box.nClipViewH, 400);
  // The nearest centre that fits is 600 - 150 = 450 across and 400 - 150 = 250 in y.
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 450);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 250);
  EXPECT_FLOAT_EQ(box.fMH_CY_cv, 150);  // 400 - 250
  EXPECT_FLOAT_EQ(box.fMH_AL, 150);
}

TEST(OverlayBox, MovingCentresOnThePointerAndStopsAtTheEdges) {
  MyPaintObj box = centredBox();
  moveOverlayBox(box, {300.5, 400.25}, ObjType_Mask, 1000, 700);
  EXPECT_EQ(box.nObjType, ObjType_Mask);
  // Moving keeps the pointer's fraction, unlike scaling, which works in whole points.
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 300.5f);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 400.25f);
  EXPECT_FLOAT_EQ(box.fMH_CY_cv, 299.75f);

  moveOverlayBox(box, {10.7, 690.2}, ObjType_MaskTransparent, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 150);  // left edge kept at 0
  EXPECT_FLOAT_EQ(box.fMH_minX_oc, 0);
  // 690.2 + 150 passes 700, so the centre stops at 550. In the flipped system the box then begins
  // at 700 - 550 - 150 = 0.
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 550);  // top edge kept at 700
  EXPECT_FLOAT_EQ(box.fMH_minY_cv, 0);
}

TEST(OverlayBox, ScalingUsesTruncatedPointsAndKeepsTheCentre) {
  MyPaintObj box = centredBox();
  // 650.9 -> 660.2 is 9.3 points, but 650 -> 660 in whole points; 199.9 -> 190.7 is 199 -> 190.
  scaleOverlayBox(box, {660.2, 190.7}, {650.9, 199.9}, ObjType_HighlightCircleTransparent, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_AL, 160);
  // A fall in y enlarges the box: 199 to 190 adds 9 to the half height, and the lower edge becomes
  // 350 - 159 = 191.
  EXPECT_FLOAT_EQ(box.fMH_AS, 159);
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 500);
  EXPECT_FLOAT_EQ(box.fMH_maxX_oc, 660);
  EXPECT_FLOAT_EQ(box.fMH_minY_oc, 191);
}

// The lower limit applies to both half sizes separately and also catches negative results. The
// edges follow from the limited values: 500 - 25 = 475 and 350 + 25 = 375.
TEST(OverlayBox, ScalingDownStopsAtHalfSizes25) {
  MyPaintObj box = centredBox();
  scaleOverlayBox(box, {500, 400}, {650, 200}, ObjType_Mask, 1000, 700);
  EXPECT_FLOAT_EQ(box.fMH_AL, 25);  // 150 - 150 = 0
  EXPECT_FLOAT_EQ(box.fMH_AS, 25);  // 150 - 200 = -50
  EXPECT_FLOAT_EQ(box.fMH_minX_oc, 475);
  EXPECT_FLOAT_EQ(box.fMH_maxY_oc, 375);
}

}  // namespace
