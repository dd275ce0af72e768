#pragma once
#include <cstdint>
#include <string>

// The size text of the Export Log pane: "<label>: N Bytes" below 1000 bytes, whole kilobytes
// below 1,001,000 bytes, then megabytes with one decimal. Kilobytes and megabytes are decimal
// (1000), and the megabyte step starts at 1,001,000 so that 1000 KB is still shown.
std::string logSizeText(const std::string& label, std::uint64_t bytes);
