#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QApplication>

#include "platform/ui/Popover.h"
#include "support/EventLoop.h"

using platform::Popover;
using platform::popoverPosition;

namespace {
const QRect kScreen(0, 0, 1920, 1080);
}

TEST(PopoverPosition, GoesRightOfTheAnchorAtItsTopWhenThereIsRoom) {
  // Anchor x 100..147, y 200..231; 4 pixels of gap.
  EXPECT_EQ(popoverPosition(QRect(100, 200, 48, 32), QSize(300, 200), kScreen, Popover::Edge::Right), QPoint(152, 200));
}

TEST(PopoverPosition, GoesBelowTheAnchorAtItsLeftEdge) {
  EXPECT_EQ(popoverPosition(QRect(100, 200, 48, 48), QSize(300, 200), kScreen, Popover::Edge::Below), QPoint(100, 252));
}

TEST(PopoverPosition, TurnsToTheOtherSideWhenThePreferredOneHasNoRoom) {
  // Right of an anchor ending at x 1899 there are 20 pixels: it goes left, ending 4 before it.
  EXPECT_EQ(popoverPosition(QRect(1860, 200, 40, 32), QSize(300, 200), kScreen, Popover::Edge::Right), QPoint(1556, 200));
  // Below an anchor ending at y 1049 there are 30 pixels: it goes above.
  EXPECT_EQ(popoverPosition(QRect(100, 1000, 48, 50), QSize(300, 200), kScreen, Popover::Edge::Below), QPoint(100, 796));
}

TEST(PopoverPosition, StaysOnTheScreen) {
  // Too low for its height beside the anchor: moved up to end at the screen's bottom.
  EXPECT_EQ(popoverPosition(QRect(100, 1000, 48, 32), QSize(300, 200), kScreen, Popover::Edge::Right), QPoint(152, 880));
}

TEST(Popover, TellsItsOpenerOnceWhenClosedAndThenGoes) {
  QWidget anchor;
  anchor.resize(40, 40);
  anchor.show();
  int closings = 0;
  QPointer<Popover> popover = new Popover(new QLabel("content"));
  popover->setWillClose([&closings] { ++closings; });
  popover->showRelativeTo(&anchor, Popover::Edge::Below);
  ASSERT_TRUE(popover->isVisible());
  popover->close();
  popover->close();
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(runEventLoopUntil([&popover] { return popover.isNull(); }));
}
