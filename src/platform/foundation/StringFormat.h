#pragma once
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The integer value of a text as the settings read it: leading blanks skipped, an optional
// sign, then decimal digits up to the first other character; no digits gives 0, and values
// past the int range saturate.
int intValue(std::string_view text);

}  // namespace platform
