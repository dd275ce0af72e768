#pragma once
#include <optional>
#include <string>

namespace platform {

// The user's preferences: an INI file under the XDG config folder, found afresh at each call.
class UserDefaults {
 public:
  static std::optional<std::string> stringForKey(const std::string& key);
  static void setString(const std::string& key, const std::string& value);
  static void removeObjectForKey(const std::string& key);
};

}  // namespace platform
