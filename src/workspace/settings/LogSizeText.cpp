/*
 * Picks the unit for a byte count and formats it behind the label.
 */
#include "workspace/settings/LogSizeText.h"

#include "platform/foundation/StringFormat.h"

std::string logSizeText(const std::string& label, std::uint64_t bytes) {
  if (bytes < 1000) return platform::format("%s: %lu Bytes", label.c_str(), static_cast<unsigned long>(bytes));
  // Integer division drops the remainder: 1,999 bytes give 1 KB and 1,000,999 give 1000 KB, while
  // 1,001,000 gives 1.0 MB.
  if (bytes < 1001000) return platform::format("%s: %lu KB", label.c_str(), static_cast<unsigned long>(bytes / 1000));
  // Single precision, as the size has always been worked out.
  const float megabytes = static_cast<float>(bytes) / 1000.0f / 1000.0f;
  return platform::format("%s: %.1f MB", label.c_str(), static_cast<double>(megabytes));
}
