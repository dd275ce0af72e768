#pragma once
#include <chrono>
#include <string>

namespace platform {

// Formats a moment in local time with a Unicode date pattern ("yyyyMMdd", "yyyyMMdd_HHmmss")
// in the fixed POSIX locale, so file names never carry locale digits or calendars.
std::string formatLocalDate(std::chrono::system_clock::time_point when, const std::string& pattern);
std::string formatCurrentLocalDate(const std::string& pattern);

}  // namespace platform
