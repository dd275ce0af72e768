/*
 * Checks the placement rules of the camera menu's buttons: flags and a status go in, and a slot
 * with a shown flag and an optional y comes out for each button. The left column grows upwards
 * from Freeze at 131 and the right column downwards from 92, both in steps of 36, so an absent
 * button lets its neighbours close up. No window or camera is set up here.
 */
#include <gtest/gtest.h>

#include "workspace/cameramenu/CameraMenuLayout.h"

namespace {

// A slot as the test expects it: hidden slots that take no row have no y.
CameraMenuSlot at(int y) { return {true, y}; }
const CameraMenuSlot hiddenNoRow{false, std::nullopt};
// A hidden slot that still has a y belongs to the button sharing its row with a shown one, as Fit
// does with 1:1.
CameraMenuSlot hiddenAt(int y) { return {false, y}; }

void expectSlot(const CameraMenuSlot& actual, const CameraMenuSlot& expected, const char* name) {
  EXPECT_EQ(actual.shown, expected.shown) << name;
  EXPECT_EQ(actual.y, expected.y) << name;
}

}  // namespace

TEST(CameraMenuLayout, EveryOptionStacksTheLeftColumnFromFreezeToDevice) {
  const CameraMenuLayout l = cameraMenuLayout({true, true, true, true, 0});
  // Rows 36 apart from 131 upwards; the right column from 92 downwards.
  expectSlot(l.freeze, at(131), "freeze");
  expectSlot(l.focus, at(167), "focus");
  expectSlot(l.oneByOne, at(203), "1:1");
  expectSlot(l.fit, hiddenAt(203), "fit");
  expectSlot(l.lamp, at(239), "lamp");
  expectSlot(l.brightness, at(275), "brightness");
  expectSlot(l.resolution, at(311), "resolution");
  expectSlot(l.device, at(347), "device");
  expectSlot(l.zoom, at(92), "zoom");
  expectSlot(l.zoomIn, hiddenNoRow, "zoom in");
  expectSlot(l.zoomOut, hiddenNoRow, "zoom out");
  expectSlot(l.rotate, at(56), "rotate");
}

// Without focus, 1:1 drops from 203 to 167. Digital zoom fills two rows on the right, 92 and 56,
// so Rotate lands one lower at 20.
TEST(CameraMenuLayout, NoOptionClosesTheGapsAndOffersDigitalZoom) {
  const CameraMenuLayout l = cameraMenuLayout({false, false, false, false, 0});
  expectSlot(l.freeze, at(131), "freeze");
  expectSlot(l.focus, hiddenNoRow, "focus");
  expectSlot(l.oneByOne, at(167), "1:1");
  expectSlot(l.fit, hiddenAt(167), "fit");
  expectSlot(l.lamp, hiddenNoRow, "lamp");
  expectSlot(l.brightness, hiddenNoRow, "brightness");
  expectSlot(l.resolution, at(203), "resolution");
  expectSlot(l.device, at(239), "device");
  expectSlot(l.zoom, hiddenNoRow, "zoom");
  expectSlot(l.zoomIn, at(92), "zoom in");
  expectSlot(l.zoomOut, at(56), "zoom out");
  expectSlot(l.rotate, at(20), "rotate");
}

TEST(CameraMenuLayout, OneByOneShowsOnlyWhileFittedOtherwiseFit) {
  struct Case {
    long status;
    bool oneByOneShown;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    const CameraMenuLayout l = cameraMenuLayout({false, true, false, false, c.status});
    EXPECT_EQ(l.oneByOne.shown, c.oneByOneShown) << c.status;
    EXPECT_EQ(l.fit.shown, !c.oneByOneShown) << c.status;
    EXPECT_EQ(l.oneByOne.y, 167) << "both share the row above Freeze";
    EXPECT_EQ(l.fit.y, 167);
    EXPECT_EQ(l.lamp.y, 203);
  }
}

TEST(CameraMenuLayout, EachOptionalButtonTakesARowOnlyForItself) {
  // Brightness alone sits right above 1:1; Device always one row above Resolution.
  const CameraMenuLayout l = cameraMenuLayout({false, false, true, false, 0});
  // Two rows above Freeze: 131 + 2 * 36 = 203, since neither focus nor lamp takes one.
  EXPECT_EQ(l.brightness.y, 203);
  EXPECT_EQ(l.resolution.y, 239);
  EXPECT_EQ(l.device.y, 275);
}
