#pragma once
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

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};
