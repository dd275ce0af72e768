#pragma once
#include <string>

namespace platform {

// Looks a key up in the strings table of the resources ("Localizable.strings": lines of
// "key" = "value";). A key with no entry gives defaultValue, or the key itself when that is
// empty, as the original string lookup does.
std::string localizedString(const std::string& key, const std::string& defaultValue = {});

}  // namespace platform
