// A drag's drawing waits for its turn on the main thread and draws the newest state only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "annotation/drawing/LatestDragStep.h"
#include "support/EventLoop.h"

namespace {

// The queued call holds the log by reference and the text by pointer, so both must live until the
// event has run. The tests pass string literals and run the posted events before the log goes out
// of scope.
void post(std::string& log, const char* what) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&log, what] { log += what; }, Qt::QueuedConnection);
}

}  // namespace

TEST(LatestDragStep, RequestsBeforeItsTurnDrawOnceTheNewestAfterTheEventsQueuedBeforeThem) {
  LatestDragStep step;
  std::string log;
  post(log, "a");  // queued before the first request, as the moves of a pile are
  // The three requests share one turn, whose place is set by the first: "a" was queued before it
  // and "b" after it. The newest drawing replaces the others, hence "a3b" and a count of 1.
  for (const char* drawing : {"1", "2", "3"}) step.request([&log, drawing] { log += drawing; });
  post(log, "b");
  EXPECT_EQ(log, "") << "nothing is drawn before its turn";
  ASSERT_TRUE(runPostedEvents());
  EXPECT_EQ(log, "a3b");
  EXPECT_EQ(step.drawingsRun(), 1);
}

TEST(LatestDragStep, EachTurnThatRanLeavesTheNextRequestATurnOfItsOwn) {
  LatestDragStep step;
  std::string log;
  for (const char* drawing : {"1", "2", "3"}) {
    step.request([&log, drawing] { log += drawing; });
    ASSERT_TRUE(runPostedEvents());
  }
  EXPECT_EQ(log, "123");
  EXPECT_EQ(step.drawingsRun(), 3);
}

TEST(LatestDragStep, AFlushDrawsTheWaitingOneAtOnceAndItsTurnThenDrawsNothing) {
  LatestDragStep step;
  std::string log;
  step.request([&log] { log += "1"; });
  step.request([&log] { log += "2"; });
  step.flush();
  EXPECT_EQ(log, "2");
  // With nothing waiting, a second flush must draw nothing, and the turn queued by the first
  // request still arrives afterwards and must find nothing either.
  step.flush();
  ASSERT_TRUE(runPostedEvents());
  EXPECT_EQ(log, "2");
  EXPECT_EQ(step.drawingsRun(), 1);
}

TEST(LatestDragStep, ATurnThatComesAfterTheStepIsGoneDrawsNothing) {
  std::string log;
  auto step = std::make_unique<LatestDragStep>();
  step->request([&log] { log += "1"; });
  step.reset();
  ASSERT_TRUE(runPostedEvents());
  EXPECT_EQ(log, "");
}
