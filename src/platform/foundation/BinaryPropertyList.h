#pragma once
#include <optional>
#include <string_view>

#include "platform/foundation/PropertyList.h"

namespace platform {

// Reads the binary form ("bplist00") ourselves rather than through libplist, whose reader
// recurses once per level with no limit, copies a shared object once per reference (a few
// kilobytes can stand for billions of nodes), and keeps a zero character inside a key that its
// getters then abort on. Here a list nested deeper than maxNesting containers, one that would
// grow far beyond its own size when shared objects are copied out, or one whose strings or
// keys hold U+0000 is not a property list (nullopt). Dates, data and UIDs read as null nodes,
// as in the XML form.
std::optional<PlistValue> parseBinaryPropertyList(std::string_view bytes, int maxNesting);

}  // namespace platform
