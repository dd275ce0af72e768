#pragma once
#include <initializer_list>
#include <string>

namespace platform {

// Looks a key up in the strings table of the resources ("Localizable.strings": lines of
// "key" = "value";). A key with no entry gives defaultValue, or the key itself when that is
// empty, as the original string lookup does.
std::string localizedString(const std::string& key, const std::string& defaultValue = {});

// The looked-up text with each "%@" replaced, in order, by the next of `values` (a table entry
// that holds fewer or more placeholders than values is still safe to fill).
std::string localizedString(const std::string& key, std::initializer_list<std::string> values);

}  // namespace platform
