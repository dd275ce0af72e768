/*
 * Exercises posting to and removal from a NotificationCenter local to each test. Handlers run
 * inside post(), on the thread that called it, and an observer lasts as long as the ObserverSet or
 * ObserverToken that holds it. The handlers write to captured locals, which are read only once the
 * post has returned, the poster is joined or the token is reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "support/Gate.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverSet;
using platform::ObserverToken;

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThreadInRegistrationOrder) {
  NotificationCenter center;
  std::vector<std::string> calls;
  std::thread::id deliveredOn;
  // Declared last, so it is destroyed first, while the center and the locals its handlers capture
  // still exist.
  ObserverSet observers;
  observers.add("event_MenuV_Freeze", [&](const Notification& n) {
    calls.push_back("first:" + std::any_cast<std::string>(n.object));
    deliveredOn = std::this_thread::get_id();
  }, center);
  observers.add("event_MenuV_Freeze", [&](const Notification&) { calls.push_back("second"); }, center);
  observers.add("event_MenuV_Fit", [&](const Notification&) { calls.push_back("other"); }, center);

  std::thread poster([&] { center.post("event_MenuV_Freeze", std::string("1")); });
  // Taken before join(), after which get_id() no longer names the thread.
  const auto posterId = poster.get_id();
  poster.join();
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second"}));
  EXPECT_EQ(deliveredOn, posterId);
}

TEST(NotificationCenter, AnObserverGoesWithItsOwner) {
  NotificationCenter center;
  int count = 0;
  {
    ObserverSet owner;
    owner.add("event_MenuV_Fit", [&](const Notification&) { ++count; }, center);
    center.post("event_MenuV_Fit");
  }
  center.post("event_MenuV_Fit");
  EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, RemovalWaitsForADeliveryRunningOnAnotherThread) {
  NotificationCenter center;
  Gate inHandler;
  std::atomic<bool> handlerDone{false};
  std::optional<ObserverToken> token = center.addObserver("n", [&](const Notification&) {
    inHandler.open();
    // Keeps the delivery running when the token is reset below: a reset that did not wait would
    // find handlerDone still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handlerDone = true;
  });
  std::thread poster([&] { center.post("n"); });
  EXPECT_TRUE(inHandler.wait()) << "the delivery never began";
  token.reset();
  EXPECT_TRUE(handlerDone);  // the owner could now be freed safely
  poster.join();
}

TEST(NotificationCenter, AHandlerMayRemoveItsOwnObserver) {
  NotificationCenter center;
  int count = 0;
  // Declared before the handler so that the handler can capture it. The reset runs inside the
  // delivery, so waiting for that delivery to end would deadlock here.
  std::optional<ObserverToken> token;
  token = center.addObserver("n", [&](const Notification&) {
    ++count;
    token.reset();
  });
  center.post("n");
  center.post("n");
  EXPECT_EQ(count, 1);
}
