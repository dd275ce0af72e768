/*
 * Checks where the buttons around an overlay box stand and which of the two opacity switches is
 * offered. The layout is computed from the box's current edges and a variant code, so it has to be
 * asked for again after the box moves.
 */
#include <gtest/gtest.h>

#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayBox.h"
#include "annotation/overlays/OverlayControlLayout.h"

namespace {

struct ControlCase {
  long code;
  double handleY;
  bool showTransparent;
};

class ControlsBesideTheCentredBox : public testing::TestWithParam<ControlCase> {};

// The box's lower right corner is (650, 200). Cancel stands 5 to its right, at 655; the handle
// ends flush with the right edge, at 650 - 40 = 610, and 5 below the box, at 200 - 5 - 40 = 155.
// The circle variants have their handle 20 higher.
TEST_P(ControlsBesideTheCentredBox, StandAtTheBoxsLowerRightCorner) {
  const ControlCase& c = GetParam();
  MyPaintObj box;
  initOverlayBox(box, 1000, 700);
  const OverlayControlLayout l = overlayControlLayout(box, c.code);
  EXPECT_EQ(l.cancel, (platform::ViewRect{655, 200, 40, 40}));
  EXPECT_EQ(l.scaleHandle, (platform::ViewRect{610, c.handleY, 40, 40}));
  EXPECT_EQ(l.transparent, (platform::ViewRect{565, 155, 40, 40}));
  // Both switches share one rectangle, which works because exactly one of them is shown.
  EXPECT_EQ(l.black, (platform::ViewRect{565, 155, 40, 40}));
  EXPECT_EQ(l.showTransparent, c.showTransparent);
  EXPECT_EQ(l.showBlack, !c.showTransparent);
}

INSTANTIATE_TEST_SUITE_P(Variants, ControlsBesideTheCentredBox,
                         testing::Values(ControlCase{ObjType_Mask, 155, true},
                                         ControlCase{ObjType_MaskTransparent, 155, false},
                                         ControlCase{ObjType_HighlightCircleBlack, 175, true},
                                         ControlCase{ObjType_HighlightCircleTransparent, 175, false},
                                         ControlCase{ObjType_HighlightRectBlack, 155, true},
                                         ControlCase{ObjType_HighlightRectTransparent, 155, false}));

TEST(OverlayControls, FollowAMovedBox) {
  MyPaintObj box;
  initOverlayBox(box, 1000, 700);
  moveOverlayBox(box, {200, 600}, ObjType_Mask, 1000, 700);
  // Centred at (200, 600) the box would pass the top edge: centre y 550, x 50-350, y 400-700.
  const OverlayControlLayout l = overlayControlLayout(box, ObjType_Mask);
  EXPECT_EQ(l.cancel, (platform::ViewRect{355, 400, 40, 40}));
  EXPECT_EQ(l.scaleHandle, (platform::ViewRect{310, 355, 40, 40}));
}

}  // namespace
