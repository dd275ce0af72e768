#pragma once
#include <optional>
#include <string>

namespace platform {

// The application's own resources, compiled into the program as Qt resources.
class ResourceBundle {
 public:
  // The path of resource name.type ("Settings", "plist"), or nullopt when there is none.
  // The path is a Qt resource path: open it with Qt or read it with readResource().
  static std::optional<std::string> pathForResource(const std::string& name, const std::string& type);
  static std::optional<std::string> readResource(const std::string& path);
};

}  // namespace platform
