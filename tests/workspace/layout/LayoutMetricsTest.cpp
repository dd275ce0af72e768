/*
 * Checks the arithmetic behind the main view's layout: conversion between top-left widget
 * coordinates and frames measured from the superview's lower edge, and the placement of views
 * around the upper bar, tool column and spinner. It works on plain numbers and bare widgets,
 * without the main window.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/ViewGeometry.h"
#include "workspace/layout/MainViewLayoutMetrics.h"

using platform::ViewRect;

TEST(LayoutMetrics, BottomLeftFramesTurnIntoTopLeftRectanglesAndBack) {
  // The upper bar of a 742-point high view, 60 points high at the top.
  const ViewRect bar{0, 682, 1280, 60};
  EXPECT_EQ(platform::toTopLeft(bar, 742), QRectF(0, 0, 1280, 60));
  EXPECT_EQ(platform::toBottomLeft(QRectF(0, 0, 1280, 60), 742), bar);
  EXPECT_EQ(platform::toBottomLeft(QPointF(10, 700), 742), QPointF(10, 42));
}

TEST(LayoutMetrics, AWidgetFrameIsMeasuredFromItsSuperviewsLowerEdge) {
  QWidget superview;
  superview.resize(1280, 742);
  QWidget view(&superview);
  platform::setFrame(&view, {73, 619, 48, 48});
  // 742 - 619 - 48 = 75.
  EXPECT_EQ(view.geometry(), QRect(73, 75, 48, 48));
  EXPECT_EQ(platform::frameOf(&view), (ViewRect{73, 619, 48, 48}));
}

TEST(LayoutMetrics, AViewBelowTheShownUpperBarHangs15PointsUnderIt) {
  const ViewRect bar{0, 682, 1280, 60};
  // The result is 682 - 15 - 48 = 619; raising it adds the bar's height of 60, giving 679.
  const ViewRect menu = layout::frameBelowUpperBar(bar, {73, 679, 48, 48});
  EXPECT_EQ(menu, (ViewRect{73, 682 - 15 - 48, 48, 48}));
  EXPECT_EQ(layout::frameRaisedByUpperBar(bar, menu), (ViewRect{73, 679, 48, 48}));
}

TEST(LayoutMetrics, ThePointerKeepsTheBarInItsUpperHalfOrInItsLowerHalfWhileShown) {
  const ViewRect bar{0, 682, 1280, 60};
  const ViewRect menu{73, 619, 48, 48};
  // The bar spans 682 to 742, so its halves meet at 712: 730 shows it, while 690 only keeps it
  // shown.
  EXPECT_TRUE(layout::pointerWantsUpperBar({400, 730}, bar, false, menu));
  EXPECT_FALSE(layout::pointerWantsUpperBar({400, 690}, bar, false, menu));
  EXPECT_TRUE(layout::pointerWantsUpperBar({400, 690}, bar, true, menu));
  EXPECT_FALSE(layout::pointerWantsUpperBar({400, 500}, bar, true, menu));
  EXPECT_FALSE(layout::pointerWantsUpperBar({400, 742}, bar, true, menu)) << "the top edge lies outside";
}

TEST(LayoutMetrics, TheToolColumnIsCentredOnTheClipHeight) {
  EXPECT_EQ(layout::columnTop(742), 572);
  EXPECT_EQ(layout::columnTop(718), 560);
  // The halving is integral: 719 - (719 - 718) / 2 - 158 = 561.
  EXPECT_EQ(layout::columnTop(719), 561);
}

TEST(LayoutMetrics, TheSpinnerIsCentredInTheClipViewWithoutRounding) {
  EXPECT_EQ(layout::spinnerOrigin(640, 360, QSizeF(32, 32)), QPointF(304, 164));
  EXPECT_EQ(layout::spinnerOrigin(641, 361, QSizeF(32, 32)), QPointF(304.5, 164.5));
}
