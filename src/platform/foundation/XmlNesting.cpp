#include "platform/foundation/XmlNesting.h"

namespace platform {

bool xmlNestingWithin(std::string_view xml, int maxDepth) {
  int depth = 0;
  std::size_t at = 0;
  // Moves `at` past the next `end`; false when there is none.
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = xml.find(end, at);
    if (found == std::string_view::npos) return false;
    at = found + end.size();
    return true;
  };
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    ++at;
    const std::string_view rest = xml.substr(at);
    if (rest.starts_with("?")) {
      if (!skipPast("?>")) return false;
    } else if (rest.starts_with("!--")) {
      at += 3;
      if (!skipPast("-->")) return false;
    } else if (rest.starts_with("![CDATA[")) {
      at += 8;
      if (!skipPast("]]>")) return false;
    } else if (rest.starts_with("!")) {
      // A DOCTYPE: its first '[' opens an internal subset that ends at "]>".
      const std::size_t end = xml.find_first_of("[>", at);
      if (end == std::string_view::npos) return false;
      at = end;
      if (xml[end] == '[') {
        if (!skipPast("]>")) return false;
      } else {
        ++at;
      }
    } else {
      const std::size_t end = xml.find_first_of("<>", at);
      if (end == std::string_view::npos || xml[end] == '<') return false;
      const bool closing = xml[at] == '/';
      const bool empty = end > at && xml[end - 1] == '/';
      at = end + 1;
      if (closing) {
        // A stray closing tag makes libplist fail; it must not lower the count below zero and
        // so hide levels that follow.
        if (depth > 0) --depth;
      } else if (depth + 1 > maxDepth) {
        return false;
      } else if (!empty) {
        ++depth;
      }
    }
  }
  return true;
}

}  // namespace platform
