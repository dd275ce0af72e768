/*
 * Checks which part of a selected object a pointer position hits and which cursor results, using
 * hand-filled values with no window or events. One helper builds an object with known corners and
 * apexes, and another counts the handles that a kind answers to at those points. The hit flags
 * then feed the cursor test, which adds one fact at a time to a situation, so each expectation
 * shows which rule overrides the one before.
 */
#include <gtest/gtest.h>

#include "annotation/drawing/PointerTracking.h"
#include "annotation/model/ObjType.h"

namespace {

MyPaintObj selected(long kind) {
  MyPaintObj s;
  s.nObjType = kind;
  s.fP1x_cv = 100, s.fP1y_cv = 100, s.fP2x_cv = 100, s.fP2y_cv = 160;
  s.fP3x_cv = 200, s.fP3y_cv = 160, s.fP4x_cv = 200, s.fP4y_cv = 100;
  // The first two apexes coincide with P1 and P3, while the third lies outside the box at x = 40,
  // where a triangle has a handle and a box kind has none.
  s.fApex1x_cv = 100, s.fApex1y_cv = 100, s.fApex2x_cv = 200, s.fApex2y_cv = 160;
  s.fApex3x_cv = 40, s.fApex3y_cv = 160;
  return s;
}

int handleCount(long kind) {
  const MyPaintObj s = selected(kind);
  int n = 0;
  for (auto [x, y] : {std::pair{100, 100}, {100, 160}, {200, 160}, {200, 100}, {40, 160}})
    for (bool on : selectionHitFlags(s, x, y).onHandle) n += on;
  return n;
}

}  // namespace

TEST(SelectionHits, LinesHaveTwoHandlesTrianglesThreeBoxesFour) {
  EXPECT_EQ(handleCount(ObjType_Line), 2);
  EXPECT_EQ(handleCount(ObjType_Triangle), 3);
  EXPECT_EQ(handleCount(ObjType_RoundLine), 4);
  EXPECT_EQ(handleCount(ObjType_SmoothPen), 0);
}

TEST(SelectionHits, HandleBoxIsSevenPixelsCentredOnItsPoint) {
  const MyPaintObj s = selected(ObjType_Square);
  // The reach is three pixels each way, so 97 to 103 hit a handle centred on 100, while 96 and 104
  // miss.
  EXPECT_TRUE(selectionHitFlags(s, 97, 97).onHandle[0]);
  EXPECT_TRUE(selectionHitFlags(s, 103, 103).onHandle[0]);
  EXPECT_FALSE(selectionHitFlags(s, 104, 100).onHandle[0]);
  EXPECT_FALSE(selectionHitFlags(s, 96, 100).onHandle[0]);
  EXPECT_TRUE(selectionHitFlags(s, 100, 100).inBox);
  EXPECT_FALSE(selectionHitFlags(s, 200, 120).inBox);  // maximum edge outside
}

TEST(PointerCursors, FirstApplyingRuleWins) {
  CursorSituation s;
  EXPECT_EQ(cursorFor(s), PointerCursor::Arrow);
  s.eraserOn = true;
  EXPECT_EQ(cursorFor(s), PointerCursor::Arrow);
  EXPECT_FALSE(eraserOutlineWanted(s));
  s.overPicture = true;
  EXPECT_EQ(cursorFor(s), PointerCursor::Crosshair);
  EXPECT_TRUE(eraserOutlineWanted(s));
  s.overPanelOrMenuButton = true;
  EXPECT_EQ(cursorFor(s), PointerCursor::Arrow);
  EXPECT_FALSE(eraserOutlineWanted(s));

  CursorSituation select;
  select.selectOn = true;
  select.overPicture = true;
  EXPECT_EQ(cursorFor(select), PointerCursor::Crosshair);
  select.hasSelection = true;
  select.selectedKind = ObjType_Square;
  EXPECT_EQ(cursorFor(select), PointerCursor::Arrow);
  select.selectionHits.inBox = true;
  EXPECT_EQ(cursorFor(select), PointerCursor::OpenHand);
  // A point on a corner can be in the box as well, so the handle has to win over the open hand.
  select.selectionHits.onHandle[2] = true;
  EXPECT_EQ(cursorFor(select), PointerCursor::Crosshair);

  CursorSituation overlay;
  overlay.maskOrSpotlightOn = true;
  overlay.shapeOrPenOn = true;
  overlay.overPicture = true;
  EXPECT_EQ(cursorFor(overlay), PointerCursor::Arrow);
  overlay.insideOverlayBox = true;
  EXPECT_EQ(cursorFor(overlay), PointerCursor::OpenHand);
}
