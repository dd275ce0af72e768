#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/usb/ProbeNode.h"

namespace platform::usb {

// The descriptor tree of a device from its raw descriptors (the 18-byte device descriptor and
// the whole configuration descriptor with everything wTotalLength covers). Top-level nodes are
// "Device Descriptor" and "Configuration Descriptor"; under the configuration each interface
// is a node "Interface #N - Class/Subclass" holding its fields, its class-specific descriptors
// and its endpoints. The video-control descriptors are named "VDC (Control) Header",
// "... Input Terminal" (field "Terminal ID"), "... Output Terminal", "... Selector Unit",
// "... Processing Unit" and "... Extension Unit" (field "Unit ID:"). Truncated or malformed
// bytes end the walk where they start; fields a short descriptor lacks are left out.
ProbeNode describeDevice(std::span<const std::uint8_t> deviceDescriptor,
                         std::span<const std::uint8_t> configuration);

// The number of the first interface of class 14 (video), subclass 1 (control).
std::optional<std::uint8_t> firstVideoControlInterface(std::span<const std::uint8_t> configuration);

// What a video-control entity is, as far as its requests need to know.
enum class EntityKind { CameraTerminal, OtherInputTerminal, OutputTerminal, SelectorUnit,
                        ProcessingUnit, ExtensionUnit };

struct VideoControlEntity {
  std::uint8_t id = 0;
  EntityKind kind = EntityKind::OtherInputTerminal;
};

// The terminals and units of the first video-control interface.
std::vector<VideoControlEntity> videoControlEntities(std::span<const std::uint8_t> configuration);

}  // namespace platform::usb
