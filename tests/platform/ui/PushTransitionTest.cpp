/*
 * Hides or shows a bar with a sliding push and checks two moments: right after the call, when the
 * hidden flag and the geometry must already be final, and after the slide, which needs a running
 * event loop. Whether a slide runs is read from the window's children, counted by object name.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/PushTransition.h"
#include "support/EventLoop.h"

using namespace platform;

namespace {

struct Scene {
  QWidget window;
  QWidget* bar;
  Scene() {
    window.resize(400, 300);
    bar = new QWidget(&window);
    bar->setGeometry(0, 0, 400, 60);
    window.show();
  }
  // Boxes that hold the sliding picture while a transition runs.
  int runningTransitions() const {
    int n = 0;
    // A box nested deeper than the window's direct children would not be counted.
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->objectName().startsWith("pushTransitionBox")) ++n;
    return n;
  }
};

}  // namespace

TEST(PushTransition, TheHiddenFlagChangesAtOnceAndTheFrameNeverMoves) {
  Scene s;
  setHiddenWithPushTransition(s.bar, true, PushFrom::Bottom, 0.2);
  EXPECT_TRUE(s.bar->isHidden());
  EXPECT_EQ(s.bar->geometry(), QRect(0, 0, 400, 60));
  EXPECT_EQ(s.runningTransitions(), 1);
  // The first slide must be over before the next call, or the second half would test a replacement
  // instead of a fresh start.
  ASSERT_TRUE(runEventLoopUntil([&] { return s.runningTransitions() == 0; }));

  setHiddenWithPushTransition(s.bar, false, PushFrom::Top, 0.2);
  EXPECT_FALSE(s.bar->isHidden());
  EXPECT_EQ(s.bar->geometry(), QRect(0, 0, 400, 60));
  ASSERT_TRUE(runEventLoopUntil([&] { return s.runningTransitions() == 0; }));
  EXPECT_EQ(s.bar->graphicsEffect(), nullptr) << "the view shows itself once the picture has arrived";
}

TEST(PushTransition, AskingForTheCurrentStateDoesNothing) {
  Scene s;
  setHiddenWithPushTransition(s.bar, false, PushFrom::Top, 0.2);
  EXPECT_EQ(s.runningTransitions(), 0);
}

TEST(PushTransition, ANewTransitionReplacesTheRunningOne) {
  Scene s;
  setHiddenWithPushTransition(s.bar, true, PushFrom::Bottom, 0.2);
  setHiddenWithPushTransition(s.bar, false, PushFrom::Top, 0.2);
  // No event loop ran between the calls, so a count of 2 would mean the first box was left behind.
  EXPECT_EQ(s.runningTransitions(), 1);
  EXPECT_FALSE(s.bar->isHidden());
}
