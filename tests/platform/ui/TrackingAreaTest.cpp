/*
 * Sends made-up mouse moves to widgets and collects what a TrackingArea reports for them. Qt
 * positions count y from the top, while the area's rectangle and reported locations count it from
 * the bottom, so the expected values are flipped. The events are delivered synchronously, which
 * lets each result be read right after the move.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/TrackingArea.h"

using namespace platform;

namespace {

void moveOver(QWidget* widget, QPoint local, Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

}  // namespace

TEST(TrackingArea, MovesOverSubviewsReachTheViewInItsBottomLeftCoordinates) {
  QWidget view;
  view.resize(200, 100);
  auto* subview = new QWidget(&view);
  subview->setGeometry(50, 20, 40, 40);
  view.show();
  std::vector<TrackingArea::Event> events;
  TrackingArea area({0, 0, 200, 100},
                    TrackingArea::MouseEnteredAndExited | TrackingArea::MouseMoved | TrackingArea::ActiveAlways |
                        TrackingArea::InVisibleRect,
                    [&](const TrackingArea::Event& e) { events.push_back(e); });
  area.addTo(&view);

  moveOver(subview, {10, 10});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, TrackingArea::EventType::Entered);
  EXPECT_EQ(events[1].type, TrackingArea::EventType::Moved);
  // The subview starts at (50, 20), so its point (10, 10) is (60, 30) in the view; from the bottom
  // of a view 100 high, y is 100 - 30 = 70.
  EXPECT_EQ(events[1].locationInView, QPointF(60, 70));

  moveOver(subview, {12, 10}, Qt::LeftButton);
  EXPECT_EQ(events.size(), 2u) << "a drag is not a tracking move";

  area.removeFrom(&view);
  moveOver(subview, {14, 10});
  EXPECT_EQ(events.size(), 2u);
}

TEST(TrackingArea, OnlyMovesInsideTheRectangleCountUnlessItFollowsTheVisibleRect) {
  QWidget view;
  view.resize(200, 100);
  view.show();
  int moves = 0;
  // With y up, this rectangle covers 50 to 100, the upper half. The second move, 80 from the top,
  // is at 20 and falls outside.
  TrackingArea area({0, 50, 200, 50}, TrackingArea::MouseMoved | TrackingArea::ActiveAlways,
                    [&](const TrackingArea::Event& e) { moves += e.type == TrackingArea::EventType::Moved; });
  area.addTo(&view);
  moveOver(&view, {10, 10});  // upper half, y up: 90
  moveOver(&view, {10, 80});  // lower half
  EXPECT_EQ(moves, 1);
}
