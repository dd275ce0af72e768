/*
 * Looks up one top-level string in the bundle's Info.plist. A missing or unreadable file, a failed
 * parse, an absent key and a value that is not a string all give an empty string.
 */
#include "platform/foundation/BundleInfo.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ResourceBundle.h"

namespace platform {

std::string bundleInfoString(const std::string& key) {
  const auto path = ResourceBundle::pathForResource("Info", "plist");
  if (!path) return {};
  const auto bytes = ResourceBundle::readResource(*path);
  if (!bytes) return {};
  const auto info = parsePropertyList(*bytes);
  if (!info) return {};
  const PlistValue* value = info->find({key});
  const std::string* text = value ? value->asString() : nullptr;
  return text ? *text : std::string{};
}

}  // namespace platform
