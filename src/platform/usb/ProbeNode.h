#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform::usb {

// One node of a device's descriptor tree: a descriptor ("Configuration Descriptor",
// "Interface #0 - Video/Control", "VDC (Control) Input Terminal", ...) whose children are the
// descriptors it holds and its fields. A field is a leaf whose nodeName is the field's key
// ("Terminal ID", "Unit ID:") and whose value is the field's text.
struct ProbeNode {
  std::string nodeName;
  std::optional<std::string> value;
  std::vector<ProbeNode> children;

  // The value under `key` when this node is that field.
  const std::string* valueFor(const std::string& key) const {
    return value && nodeName == key ? &*value : nullptr;
  }
};

}  // namespace platform::usb
