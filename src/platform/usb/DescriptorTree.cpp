/*
 * Turns raw USB descriptor bytes into a tree of named nodes, and picks the video-control interface
 * and its entities out of the same kind of bytes. Each public function first cuts its input into
 * descriptors and then walks them in order. The order matters, because a descriptor under an
 * interface does not name that interface: it belongs to the one that came before it. Nothing is
 * kept between calls, and the results hold no pointers into the input.
 */
#include "platform/usb/DescriptorTree.h"

#include <string>

#include "platform/foundation/StringFormat.h"

namespace platform::usb {
namespace {

// Descriptor types, as found in byte 1 of a descriptor.
constexpr std::uint8_t kTypeDevice = 0x01;
constexpr std::uint8_t kTypeConfiguration = 0x02;
constexpr std::uint8_t kTypeInterface = 0x04;
constexpr std::uint8_t kTypeEndpoint = 0x05;
constexpr std::uint8_t kTypeInterfaceAssociation = 0x0B;
constexpr std::uint8_t kTypeClassInterface = 0x24;
constexpr std::uint8_t kTypeClassEndpoint = 0x25;

constexpr std::uint8_t kClassAudio = 0x01;
constexpr std::uint8_t kClassVideo = 0x0E;
// className uses these two subclass numbers for audio as well as video.
constexpr std::uint8_t kSubclassControl = 0x01;
constexpr std::uint8_t kSubclassStreaming = 0x02;

constexpr std::uint16_t kTerminalTypeCamera = 0x0201;

// The descriptors of a byte run, each one bLength long; a length below 2 or past the end stops
// the walk, so bad bytes never read out of bounds.
std::vector<std::span<const std::uint8_t>> splitDescriptors(std::span<const std::uint8_t> bytes) {
  // The slices point into the caller's bytes, which must outlive them. Each has at least two
  // bytes, so d[0] and d[1] can be read without a check.
  std::vector<std::span<const std::uint8_t>> out;
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    const std::size_t length = bytes[at];
    // A length of 0 would also keep the walk in place forever. In 12 bytes holding lengths 9 and
    // 7, the first slice is kept and the second dropped, since 9 + 7 is past the end.
    if (length < 2 || at + length > bytes.size()) break;
    out.push_back(bytes.subspan(at, length));
    at += length;
  }
  return out;
}

// USB puts the low byte first: 01 02 gives 0x0201. There is no bounds check, so the caller must
// know that at + 1 lies inside d.
std::uint16_t word(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

ProbeNode field(std::string key, std::string value) {
  return ProbeNode{std::move(key), std::move(value), {}};
}

// Adds a one-byte field when the descriptor is long enough to hold it.
void byteField(ProbeNode& node, std::span<const std::uint8_t> d, std::size_t at, const char* key) {
  if (at < d.size()) node.children.push_back(field(key, std::to_string(d[at])));
}

// Bytes 34 12 are shown as "0x1234"; a descriptor that ends between the two bytes gets no field.
void wordField(ProbeNode& node, std::span<const std::uint8_t> d, std::size_t at, const char* key) {
  if (at + 1 < d.size()) node.children.push_back(field(key, platform::format("0x%04x", word(d, at))));
}

// Classes without a name here fall through to their numbers: class 8, subclass 6 gives "Class
// 0x08/0x06".
std::string className(std::uint8_t cls, std::uint8_t subclass) {
  if (cls == kClassVideo) {
    if (subclass == kSubclassControl) return "Video/Control";
    if (subclass == kSubclassStreaming) return "Video/Streaming";
    return "Video";
  }
  if (cls == kClassAudio) {
    if (subclass == kSubclassControl) return "Audio/Control";
    if (subclass == kSubclassStreaming) return "Audio/Streaming";
    return "Audio";
  }
  if (cls == 0x03) return "HID";
  if (cls == 0xFF) return "Vendor-specific";
  return platform::format("Class 0x%02x/0x%02x", cls, subclass);
}

// Chooses name and field offsets by the subtype in byte 2. Subtype numbers are reused by other
// interface classes, so this is right only for descriptors under a video-control interface.
ProbeNode videoControlNode(std::span<const std::uint8_t> d) {
  ProbeNode node;
  const std::uint8_t subtype = d.size() > 2 ? d[2] : 0;
  switch (subtype) {
    case 0x01:
      node.nodeName = "VDC (Control) Header";
      wordField(node, d, 3, "Specification Version Number:");
      wordField(node, d, 5, "Total Length of Descriptor:");
      break;
    case 0x02:
      node.nodeName = "VDC (Control) Input Terminal";
      // This key has no colon, unlike "Unit ID:". ProbeNode::valueFor compares whole keys, so
      // changing it would break lookups by the documented name.
      byteField(node, d, 3, "Terminal ID");
      wordField(node, d, 4, "Input Terminal Type:");
      byteField(node, d, 6, "Input Terminal ID:");
      break;
    case 0x03:
      node.nodeName = "VDC (Control) Output Terminal";
      byteField(node, d, 3, "Terminal ID");
      wordField(node, d, 4, "Output Terminal Type:");
      byteField(node, d, 7, "Source ID:");
      break;
    case 0x04:
      node.nodeName = "VDC (Control) Selector Unit";
      byteField(node, d, 3, "Unit ID:");
      byteField(node, d, 4, "Number of Input Pins:");
      break;
    case 0x05:
      node.nodeName = "VDC (Control) Processing Unit";
      byteField(node, d, 3, "Unit ID:");
      byteField(node, d, 4, "Source ID:");
      byteField(node, d, 7, "Controls Size:");
      break;
    case 0x06:
      node.nodeName = "VDC (Control) Extension Unit";
      byteField(node, d, 3, "Unit ID:");
      // A 16-byte GUID fills bytes 4 to 19, hence the jump to 20.
      byteField(node, d, 20, "Number of Controls:");
      byteField(node, d, 21, "Number of In Pins:");
      break;
    default:
      node.nodeName = platform::format("VDC (Control) Descriptor 0x%02x", subtype);
      break;
  }
  // Inserted at the front once the fields are in, so that the length comes first for known and
  // unknown subtypes alike.
  node.children.insert(node.children.begin(), field("Length (and contents):", std::to_string(d.size())));
  return node;
}

// Bytes that a short descriptor lacks count as 0 in the node's name, while their fields are left
// out. Number 1, alternate 2, class 0x0E and subclass 0x02 give "Interface #1 - Video/Streaming
// (#2)".
ProbeNode interfaceNode(std::span<const std::uint8_t> d) {
  ProbeNode node;
  const std::uint8_t number = d.size() > 2 ? d[2] : 0;
  const std::uint8_t alternate = d.size() > 3 ? d[3] : 0;
  const std::uint8_t cls = d.size() > 5 ? d[5] : 0;
  const std::uint8_t subclass = d.size() > 6 ? d[6] : 0;
  node.nodeName = platform::format("Interface #%d - %s", number, className(cls, subclass).c_str());
  // Alternate settings repeat the interface number, so the suffix tells their nodes apart.
  if (alternate != 0) node.nodeName += platform::format(" (#%d)", alternate);
  byteField(node, d, 2, "Interface Number:");
  byteField(node, d, 3, "Alternate Setting:");
  byteField(node, d, 4, "Number of Endpoints:");
  byteField(node, d, 5, "Interface Class:");
  byteField(node, d, 6, "Interface Subclass:");
  byteField(node, d, 7, "Interface Protocol:");
  return node;
}

// The low two bits of the attributes pick the transfer type and the top bit of the address the
// direction: address 0x81 with attributes 0x05 is "Endpoint 0x81 - Isochronous Input". The mask
// also keeps the index within kTypes.
ProbeNode endpointNode(std::span<const std::uint8_t> d) {
  static const char* const kTypes[] = {"Control", "Isochronous", "Bulk", "Interrupt"};
  const std::uint8_t address = d.size() > 2 ? d[2] : 0;
  const std::uint8_t attributes = d.size() > 3 ? d[3] : 0;
  ProbeNode node;
  node.nodeName = platform::format("Endpoint 0x%02x - %s %s", address, kTypes[attributes & 0x03],
                                   (address & 0x80) ? "Input" : "Output");
  wordField(node, d, 4, "Max Packet Size:");
  byteField(node, d, 6, "Polling Interval:");
  return node;
}

// Expects a slice from splitDescriptors, as d[1] is read before the size is checked. An interface
// descriptor cut short before its subclass does not count.
bool isVideoControl(std::span<const std::uint8_t> d) {
  return d[1] == kTypeInterface && d.size() >= 7 && d[5] == kClassVideo && d[6] == kSubclassControl;
}

}  // namespace

// The two inputs are judged separately: a bad device descriptor only loses its own node, and a bad
// configuration still returns what was built before it.
ProbeNode describeDevice(std::span<const std::uint8_t> deviceDescriptor,
                         std::span<const std::uint8_t> configuration) {
  ProbeNode root;
  root.nodeName = "Device";

  const auto deviceDescriptors = splitDescriptors(deviceDescriptor);
  if (!deviceDescriptors.empty() && deviceDescriptors[0][1] == kTypeDevice) {
    const auto d = deviceDescriptors[0];
    ProbeNode device{"Device Descriptor", std::nullopt, {}};
    wordField(device, d, 2, "Descriptor Version Number:");
    byteField(device, d, 4, "Device Class:");
    wordField(device, d, 8, "Vendor ID:");
    wordField(device, d, 10, "Product ID:");
    byteField(device, d, 17, "Number of Configurations:");
    root.children.push_back(std::move(device));
  }

  const auto descriptors = splitDescriptors(configuration);
  if (descriptors.empty() || descriptors[0][1] != kTypeConfiguration) return root;

  ProbeNode config{"Configuration Descriptor", std::nullopt, {}};
  wordField(config, descriptors[0], 2, "Total Length of Descriptor:");
  byteField(config, descriptors[0], 4, "Number of Interfaces:");
  byteField(config, descriptors[0], 5, "Configuration Value:");

  // Points into config.children, whose nodes may move when one is added. Each push there must
  // therefore set this pointer again or clear it; adding to the interface's own children leaves it
  // valid.
  ProbeNode* currentInterface = nullptr;
  bool currentIsVideoControl = false;
  for (std::size_t i = 1; i < descriptors.size(); ++i) {
    const auto d = descriptors[i];
    switch (d[1]) {
      case kTypeInterface:
        config.children.push_back(interfaceNode(d));
        currentInterface = &config.children.back();
        currentIsVideoControl = isVideoControl(d);
        break;
      case kTypeInterfaceAssociation: {
        ProbeNode association{"Interface Association", std::nullopt, {}};
        byteField(association, d, 2, "First Interface:");
        byteField(association, d, 3, "Interface Count:");
        config.children.push_back(std::move(association));
        // An association stands before the interfaces it groups, so what follows must not land in
        // the previous interface.
        currentInterface = nullptr;
        break;
      }
      case kTypeEndpoint:
        if (currentInterface) currentInterface->children.push_back(endpointNode(d));
        break;
      case kTypeClassInterface:
        // With no interface open there is no node to hold the descriptor, so it is dropped.
        if (!currentInterface) break;
        currentInterface->children.push_back(
            currentIsVideoControl ? videoControlNode(d)
                                  : ProbeNode{"Class-Specific Interface Descriptor", std::nullopt,
                                              {field("Length (and contents):", std::to_string(d.size()))}});
        break;
      case kTypeClassEndpoint:
        if (currentInterface)
          currentInterface->children.push_back(ProbeNode{"Class-Specific Endpoint Descriptor", std::nullopt, {}});
        break;
      // Other descriptor types get no node and leave the current interface open.
      default:
        break;
    }
  }
  root.children.push_back(std::move(config));
  return root;
}

// Returns the number stated in the descriptor, not its position in the list; isVideoControl has
// already made sure byte 2 exists.
std::optional<std::uint8_t> firstVideoControlInterface(std::span<const std::uint8_t> configuration) {
  for (const auto d : splitDescriptors(configuration))
    if (isVideoControl(d)) return d[2];
  return std::nullopt;
}

std::vector<VideoControlEntity> videoControlEntities(std::span<const std::uint8_t> configuration) {
  std::vector<VideoControlEntity> entities;
  bool inside = false;
  bool seen = false;
  for (const auto d : splitDescriptors(configuration)) {
    if (d[1] == kTypeInterface) {
      // Any interface descriptor ends the walk here, even an alternate setting of the same
      // interface, so entities are not listed twice.
      if (seen && inside) break;  // past the first video-control interface
      inside = isVideoControl(d);
      seen = seen || inside;
      continue;
    }
    // Four bytes are needed because the entity's id is in byte 3.
    if (!inside || d[1] != kTypeClassInterface || d.size() < 4) continue;
    switch (d[2]) {
      case 0x02:
        // A terminal too short to hold its type word is listed as OtherInputTerminal rather than
        // skipped.
        entities.push_back({d[3], d.size() >= 6 && word(d, 4) == kTerminalTypeCamera
                                      ? EntityKind::CameraTerminal
                                      : EntityKind::OtherInputTerminal});
        break;
      case 0x03: entities.push_back({d[3], EntityKind::OutputTerminal}); break;
      case 0x04: entities.push_back({d[3], EntityKind::SelectorUnit}); break;
      case 0x05: entities.push_back({d[3], EntityKind::ProcessingUnit}); break;
      case 0x06: entities.push_back({d[3], EntityKind::ExtensionUnit}); break;
      default: break;
    }
  }
  return entities;
}

}  // namespace platform::usb
