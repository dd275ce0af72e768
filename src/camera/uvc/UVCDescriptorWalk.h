#pragma once
#include <cstdint>
#include <optional>

#include "platform/usb/ProbeNode.h"

// The IDs a camera's descriptor tree gives for its input terminal, processing unit and
// extension unit; each is absent where the tree lacks the level, node or key.
struct UVCDescriptorIds {
  std::optional<std::int32_t> inputTerminal;
  std::optional<std::int32_t> processingUnit;
  std::optional<std::int32_t> extensionUnit;
};

// `root` is the tree's top (its children are the top-level nodes).
UVCDescriptorIds findDescriptorIds(const platform::usb::ProbeNode& root);
