#pragma once
#include <string_view>

namespace platform {

// Whether XML bytes nest their elements no deeper than maxDepth, judged before any parser
// builds a tree of them: libplist reads XML without recursion, but freeing or walking the tree
// it builds recurses once per level, so a file nested tens of thousands of levels deep would
// exhaust the stack long after the parse succeeded. Comments, CDATA sections, processing
// instructions and the DOCTYPE are skipped as libplist skips them; every other element counts,
// so the answer never undercounts the containers libplist would nest. Bytes that end inside a
// tag also answer false.
bool xmlNestingWithin(std::string_view xml, int maxDepth);

}  // namespace platform
