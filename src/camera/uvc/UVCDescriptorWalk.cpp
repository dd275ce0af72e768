/*
 * Finds unit IDs by walking a camera's descriptor tree by node name: configuration, then the video
 * control interface, then the terminal and unit nodes, whose children hold the IDs. A missing
 * level ends the walk with the remaining IDs absent.
 */
#include "camera/uvc/UVCDescriptorWalk.h"

#include <string>
#include <vector>

#include "platform/foundation/StringFormat.h"
#include "state/TQUVCKitStringAdditions.h"

namespace {

using platform::usb::ProbeNode;

// Matches on part of the name and takes the first hit in tree order. The pointer leads into
// `nodes`, so it lasts only as long as the tree.
const ProbeNode* firstNamed(const std::vector<ProbeNode>& nodes, const char* part) {
  for (const ProbeNode& node : nodes)
    if (TQUVCKitStringAdditions::containsString(node.nodeName, part)) return &node;
  return nullptr;
}

// The integer value under `key` in the first child of the first node named like `nodePart`.
std::optional<std::int32_t> idOf(const std::vector<ProbeNode>& nodes, const char* nodePart, const std::string& key) {
  const ProbeNode* node = firstNamed(nodes, nodePart);
  if (!node) return std::nullopt;
  // Just the first matching node is searched; a later node of the same name is not tried.
  for (const ProbeNode& child : node->children)
    if (const std::string* value = child.valueFor(key)) return platform::intValue(*value);
  return std::nullopt;
}

}  // namespace

UVCDescriptorIds findDescriptorIds(const ProbeNode& root) {
  UVCDescriptorIds ids;
  const ProbeNode* configuration = firstNamed(root.children, "Configuration Descriptor");
  if (!configuration) return ids;
  const ProbeNode* videoControl = firstNamed(configuration->children, "Video/Control");
  if (!videoControl) return ids;
  const auto& nodes = videoControl->children;
  ids.inputTerminal = idOf(nodes, "VDC (Control) Input Terminal", "Terminal ID");
  ids.processingUnit = idOf(nodes, "VDC (Control) Processing Unit", "Unit ID:");
  ids.extensionUnit = idOf(nodes, "VDC (Control) Extension Unit", "Unit ID:");
  return ids;
}
