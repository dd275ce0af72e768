/*
 * Keeps one replaceable callback in a function-local static, built on first use; without one,
 * quitting leaves the event loops with code 0.
 */
#include "platform/foundation/QuitRequest.h"

#include <QCoreApplication>

namespace platform {

namespace {

std::function<void()>& handler() {
  static std::function<void()> installed;
  return installed;
}

}  // namespace

void setQuitHandler(std::function<void()> next) { handler() = std::move(next); }

void requestQuit() {
  if (handler())
    handler()();
  else
    QCoreApplication::exit(0);
}

}  // namespace platform
