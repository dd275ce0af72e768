/*
 * Checks how child widgets follow a parent that is resized. The children get their frames and
 * masks while the parent has its starting size, which is the base for the later changes.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/Autoresizing.h"
#include "platform/ui/ViewGeometry.h"

using namespace platform;

TEST(Autoresizing, ViewsFollowTheirSuperviewByTheirRules) {
  QWidget superview;
  superview.resize(1280, 742);
  auto* topBar = new QWidget(&superview);
  setFrame(topBar, {0, 682, 1280, 60});
  setAutoresizingMask(topBar, WidthSizable | MinYMargin);
  auto* centred = new QWidget(&superview);
  setFrame(centred, {550, 16, 180, 76});
  setAutoresizingMask(centred, MinXMargin | MaxXMargin | MaxYMargin);
  auto* fixed = new QWidget(&superview);
  setFrame(fixed, {10, 10, 20, 20});

  // Resized before it is shown: Qt reports the resize without an old size when it shows.
  superview.resize(1920, 1080);
  superview.show();
  // The height grows by 1080 - 742 = 338, all of it into the flexible margin: 682 + 338 = 1020.
  EXPECT_EQ(frameOf(topBar), (ViewRect{0, 1020, 1920, 60}));
  // The extra width of 640 is shared by both side margins: 550 + 320 = 870.
  EXPECT_EQ(frameOf(centred), (ViewRect{870, 16, 180, 76}));
  EXPECT_EQ(frameOf(fixed), (ViewRect{10, 10, 20, 20}));
}

TEST(Autoresizing, HalfPointsDoNotAccumulateOverManyResizes) {
  QWidget superview;
  superview.resize(1000, 500);
  auto* centred = new QWidget(&superview);
  setFrame(centred, {400, 0, 200, 50});
  setAutoresizingMask(centred, MinXMargin | MaxXMargin);
  // Each step moves the view by half a point. Working on from an already rounded position would
  // add up an error over 101 steps, and x would not return to 400.
  for (int w = 1001; w <= 1101; ++w) superview.resize(w, 500);
  superview.resize(1000, 500);
  EXPECT_EQ(frameOf(centred).x, 400);
}
