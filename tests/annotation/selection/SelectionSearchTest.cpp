/*
 * Checks how the selection band is built from a mouse drag and which drawn object it picks.
 * placeBandCorners turns the press and release points into canvas corners; searchSelection then
 * takes the objects in drawing order and returns the index of one lying wholly inside the band, or
 * nothing. Among several candidates the largest area wins, and a tie goes to the lowest index.
 * Most tests skip the mouse step and build the band directly in canvas coordinates.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/selection/SelectionSearch.h"

namespace {

// Keeps X1..Y2 in the order given, as a drag would leave them, and sorts P1 and P3 into the
// smallest and largest corner. P2 and P4 are not filled in.
MyPaintObj bandFromCanvas(float x1, float y1, float x2, float y2) {
  MyPaintObj band;
  band.fX1_cv = x1, band.fY1_cv = y1, band.fX2_cv = x2, band.fY2_cv = y2;
  band.fP1x_cv = std::min(x1, x2), band.fP1y_cv = std::min(y1, y2);
  band.fP3x_cv = std::max(x1, x2), band.fP3y_cv = std::max(y1, y2);
  return band;
}

// Expects sorted bounds. The apexes are not set, so this does not describe a triangle, which is
// searched by its vertices.
MyPaintObjRef box(long kind, float minX, float minY, float maxX, float maxY) {
  auto s = std::make_shared<MyPaintObj>();
  s->nObjType = kind;
  s->fX1_cv = minX, s->fY1_cv = minY, s->fX2_cv = maxX, s->fY2_cv = maxY;
  s->fP1x_cv = minX, s->fP1y_cv = minY, s->fP2x_cv = minX, s->fP2y_cv = maxY;
  s->fP3x_cv = maxX, s->fP3y_cv = maxY, s->fP4x_cv = maxX, s->fP4y_cv = minY;
  return s;
}

// The P corners hold the sorted bounding box, while X1..Y2 are put back to the ends in drawing
// order. A horizontal or vertical line thus has a box of area zero.
MyPaintObjRef line(float x1, float y1, float x2, float y2) {
  auto s = box(ObjType_Line, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
               std::max(y1, y2));
  s->fX1_cv = x1, s->fY1_cv = y1, s->fX2_cv = x2, s->fY2_cv = y2;
  return s;
}

}  // namespace

TEST(SelectionSearch, BandCornersComeFromTheViewPointsTheClipOriginAndTheCanvasHeight) {
  MyPaintObj band;
  band.nStreamH_withBlack = 900;
  // The drag runs left and towards larger view y. The flip by the canvas height reverses y, so the
  // release point becomes the smallest corner, P1 (160, 180).
  band.point_MouseDown = {250, 600};
  band.point_MouseUp = {150, 700};
  placeBandCorners(band, {10, 20});
  // X1 = 10 + 250, Y1 = 900 - (20 + 600); X2 = 10 + 150, Y2 = 900 - (20 + 700).
  EXPECT_FLOAT_EQ(band.fX1_cv, 260);
  EXPECT_FLOAT_EQ(band.fY1_cv, 280);
  EXPECT_FLOAT_EQ(band.fX2_cv, 160);
  EXPECT_FLOAT_EQ(band.fY2_cv, 180);
  EXPECT_FLOAT_EQ(band.fP1x_cv, 160);
  EXPECT_FLOAT_EQ(band.fP1y_cv, 180);
  EXPECT_FLOAT_EQ(band.fP2x_cv, 160);
  EXPECT_FLOAT_EQ(band.fP2y_cv, 280);
  EXPECT_FLOAT_EQ(band.fP3x_cv, 260);
  EXPECT_FLOAT_EQ(band.fP3y_cv, 280);
  EXPECT_FLOAT_EQ(band.fP4x_cv, 260);
  EXPECT_FLOAT_EQ(band.fP4y_cv, 180);
}

TEST(SelectionSearch, TheBandsRightAndBottomEdgesAreOutsideIt) {
  const MyPaintObj band = bandFromCanvas(100, 100, 200, 200);
  // The left side lies exactly on the band's edge at 100 and still counts as inside; on the right
  // 199 is admitted and 200 is not.
  const std::vector<MyPaintObjRef> inside{box(ObjType_SquareLine, 100, 120, 199, 180)};
  const std::vector<MyPaintObjRef> onEdge{box(ObjType_SquareLine, 100, 120, 200, 180)};
  EXPECT_EQ(searchSelection(inside, band), std::optional<std::size_t>(0));
  EXPECT_EQ(searchSelection(onEdge, band), std::nullopt);
}

TEST(SelectionSearch, TheLargestAreaWinsWhicheverWasDrawnFirst) {
  const MyPaintObj band = bandFromCanvas(0, 0, 300, 300);
  const auto a2000 = box(ObjType_Square, 10, 10, 60, 50);    // 50 x 40
  const auto a2400 = box(ObjType_Round, 100, 10, 130, 90);   // 30 x 80
  // The result is a position in the list passed in, so the same winner is 1 here and 0 once the
  // list is reversed.
  EXPECT_EQ(searchSelection({a2000, a2400}, band), std::optional<std::size_t>(1));
  EXPECT_EQ(searchSelection({a2400, a2000}, band), std::optional<std::size_t>(0));
}

TEST(SelectionSearch, EqualAreasGoToTheEarliestAndFlatLinesLoseToAnyArea) {
  const MyPaintObj band = bandFromCanvas(0, 0, 300, 300);
  const auto first = box(ObjType_SquareLine, 10, 10, 60, 50);
  const auto second = box(ObjType_SquareLine, 100, 100, 150, 140);
  // Both boxes measure 50 x 40 = 2000, so the earlier one wins, at index 1 because the line takes
  // index 0.
  EXPECT_EQ(searchSelection({line(5, 5, 200, 5), first, second}, band),
            std::optional<std::size_t>(1));
  // An area of zero can still be selected when nothing larger is in the band; the tie again goes
  // to the first.
  EXPECT_EQ(searchSelection({line(5, 5, 200, 5), line(5, 9, 200, 9)}, band),
            std::optional<std::size_t>(0));
  auto circle = box(ObjType_Round, 20, 20, 24, 24);
  EXPECT_EQ(searchSelection({line(5, 5, 200, 5), circle}, band), std::optional<std::size_t>(1));
}

TEST(SelectionSearch, TrianglesAreTestedByTheirVerticesAndStrokesNever) {
  const MyPaintObj band = bandFromCanvas(100, 100, 200, 200);
  auto tri = std::make_shared<MyPaintObj>();
  tri->nObjType = ObjType_Triangle;
  tri->fApex1x_cv = 150, tri->fApex1y_cv = 110;
  tri->fApex2x_cv = 190, tri->fApex2y_cv = 190;
  tri->fApex3x_cv = 110, tri->fApex3y_cv = 190;
  // Both lie well inside the band, so they are passed over for their kind and not for their place.
  auto stroke = box(ObjType_SmoothPen, 120, 120, 130, 130);
  auto eraser = box(ObjType_Eraser, 120, 120, 130, 130);
  EXPECT_EQ(searchSelection({stroke, eraser, tri}, band), std::optional<std::size_t>(2));
  // One vertex a single pixel outside is enough to lose the triangle, though the other two are
  // still inside.
  tri->fApex3x_cv = 99;
  EXPECT_EQ(searchSelection({stroke, eraser, tri}, band), std::nullopt);
}

TEST(SelectionSearch, ABandOfNoSizeHoldsNothing) {
  MyPaintObj click;  // a press and release without a drag: both corners stay at zero
  // The first box coincides with the band, yet it is not held: with the upper edge excluded, 0 <=
  // x < 0 admits no point.
  const std::vector<MyPaintObjRef> objs{box(ObjType_Square, 0, 0, 0, 0),
                                        box(ObjType_Square, 0, 0, 10, 10)};
  EXPECT_EQ(searchSelection(objs, click), std::nullopt);
  EXPECT_EQ(searchSelection(objs, bandFromCanvas(0, 0, 50, 0)), std::nullopt);
}
