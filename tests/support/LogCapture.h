#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Collects the system-log lines written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines() const;
  bool contains(const std::string& line) const;
  // Whether a line holds the text; any thread.
  bool mentions(const std::string& text) const;
  // Waits until a line holds the text; false when the limit passed first. Any thread.
  [[nodiscard]] bool waitForMention(const std::string& text,
                                    std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

 private:
  bool mentionedLocked(const std::string& text) const;  // caller holds mutex_

  mutable std::mutex mutex_;
  mutable std::condition_variable added_;  // a line was added
  std::vector<std::string> lines_;         // by mutex_
};
