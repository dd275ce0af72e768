/*
 * Registers a tap on the system log that copies each line into a list under a mutex and wakes
 * waiting threads. The queries read that list under the same mutex, and the destructor removes the
 * tap.
 */
#include "support/LogCapture.h"

#include <algorithm>

#include "platform/foundation/SystemLog.h"

LogCapture::LogCapture() {
  platform::setSystemLogTap([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    added_.notify_all();
  });
}

LogCapture::~LogCapture() { platform::setSystemLogTap({}); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(const std::string& line) const {
  std::lock_guard lock(mutex_);
  // Matches a whole line, whereas mentions() accepts the text anywhere in one.
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool LogCapture::mentions(const std::string& text) const {
  std::lock_guard lock(mutex_);
  return mentionedLocked(text);
}

bool LogCapture::waitForMention(const std::string& text, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return added_.wait_for(lock, limit, [&] { return mentionedLocked(text); });
}

// Takes no lock itself, because its callers already hold the mutex and it is not recursive.
bool LogCapture::mentionedLocked(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
