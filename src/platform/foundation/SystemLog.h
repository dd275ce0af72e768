#pragma once
#include <functional>
#include <string_view>

namespace platform {

// One line per call to standard error, stamped with the time and the process.
void systemLog(std::string_view text);

// Also hands every line to tap (for tests that check what was logged); empty removes it.
void setSystemLogTap(std::function<void(std::string_view)> tap);

}  // namespace platform
