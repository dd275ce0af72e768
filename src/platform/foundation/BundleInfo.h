#pragma once
#include <string>

namespace platform {

// The application's information dictionary ("Info.plist" among the resources): its string
// value for a key such as "CFBundleName", or empty text when the key or the file is missing.
std::string bundleInfoString(const std::string& key);

}  // namespace platform
