/*
 * Feeds USB descriptor bytes, recorded or written by hand, to the parser and checks both of its
 * views: the tree of named nodes meant for display, and the flat list of video control entities.
 * In the tree a node with a value is a field and a node without one is a descriptor, and the
 * helpers rely on that difference. Damaged input is made by cutting or altering a copy of the
 * recording.
 */
#include <gtest/gtest.h>

#include "DescriptorBytes.h"
#include "platform/usb/DescriptorTree.h"

using namespace platform::usb;

namespace {

// Gives the first direct child of that name, or null. The pointer leads into the node's own
// children, so it is good as long as the tree lives unchanged.
const ProbeNode* child(const ProbeNode& node, const std::string& name) {
  for (const ProbeNode& c : node.children)
    if (c.nodeName == name) return &c;
  return nullptr;
}

std::string fieldOf(const ProbeNode& node, const std::string& key) {
  for (const ProbeNode& c : node.children)
    if (const std::string* value = c.valueFor(key)) return *value;
  return "<none>";
}

// The descriptor nodes under a node, its fields left out.
std::vector<const ProbeNode*> descriptors(const ProbeNode& node) {
  std::vector<const ProbeNode*> out;
  for (const ProbeNode& c : node.children)
    if (!c.value) out.push_back(&c);
  return out;
}

std::vector<std::string> names(const ProbeNode& node) {
  std::vector<std::string> out;
  for (const ProbeNode& c : node.children)
    if (!c.value) out.push_back(c.nodeName);
  return out;
}

}  // namespace

TEST(RecordedWebcam, DumpIsWholeConfiguration) {
  const auto bytes = recordedWebcam();
  ASSERT_EQ(bytes.device.size(), 18u);
  ASSERT_GE(bytes.configuration.size(), 4u);
  // Bytes 2 and 3 of a configuration descriptor hold its total length, low byte first. Equality
  // shows that the dump is neither cut short nor followed by extra bytes.
  EXPECT_EQ(bytes.configuration[2] | (bytes.configuration[3] << 8), static_cast<int>(bytes.configuration.size()));
}

TEST(DescriptorTree, RecordedWebcamShowsVideoControlEntities) {
  const auto bytes = recordedWebcam();
  const ProbeNode tree = describeDevice(bytes.device, bytes.configuration);

  ASSERT_NE(child(tree, "Device Descriptor"), nullptr);
  const ProbeNode* config = child(tree, "Configuration Descriptor");
  ASSERT_NE(config, nullptr);
  const ProbeNode* control = child(*config, "Interface #0 - Video/Control");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(names(*control),
            (std::vector<std::string>{"VDC (Control) Header", "VDC (Control) Input Terminal",
                                      "VDC (Control) Output Terminal", "VDC (Control) Processing Unit",
                                      "VDC (Control) Extension Unit", "VDC (Control) Extension Unit",
                                      "Endpoint 0x87 - Interrupt Input", "Class-Specific Endpoint Descriptor"}));
  // These come in the order of the names just checked, so index 0 is the header, which has no ID,
  // and the entities start at 1.
  const auto entities = descriptors(*control);
  EXPECT_EQ(fieldOf(*entities[1], "Terminal ID"), "1");
  EXPECT_EQ(fieldOf(*entities[2], "Terminal ID"), "2");
  EXPECT_EQ(fieldOf(*entities[3], "Unit ID:"), "3");
  EXPECT_EQ(fieldOf(*entities[4], "Unit ID:"), "4");
  EXPECT_EQ(fieldOf(*entities[5], "Unit ID:"), "6");
  EXPECT_EQ(fieldOf(*control, "Interface Number:"), "0");

  EXPECT_NE(child(*config, "Interface #1 - Video/Streaming"), nullptr);
  EXPECT_NE(child(*config, "Interface #1 - Video/Streaming (#6)"), nullptr);
  EXPECT_NE(child(*config, "Interface #2 - Audio/Control"), nullptr);
}

TEST(DescriptorTree, RecordedWebcamEntitiesAndInterface) {
  const auto bytes = recordedWebcam();
  EXPECT_EQ(firstVideoControlInterface(bytes.configuration), 0);
  const auto entities = videoControlEntities(bytes.configuration);
  // The header and the endpoints are not entities, so the indexes here are one lower than in the
  // tree: the input terminal is entry 0.
  ASSERT_EQ(entities.size(), 5u);
  EXPECT_EQ(entities[0].id, 1);
  EXPECT_EQ(entities[0].kind, EntityKind::CameraTerminal);
  EXPECT_EQ(entities[1].kind, EntityKind::OutputTerminal);
  EXPECT_EQ(entities[2].id, 3);
  EXPECT_EQ(entities[2].kind, EntityKind::ProcessingUnit);
  EXPECT_EQ(entities[3].id, 4);
  EXPECT_EQ(entities[3].kind, EntityKind::ExtensionUnit);
  EXPECT_EQ(entities[4].id, 6);
}

TEST(DescriptorTree, VideoControlNumberIsTheInterfacesOwn) {
  // An audio interface first, then video control as interface 2.
  const std::vector<std::uint8_t> config = {
      0x09, 0x02, 0x33, 0x00, 0x02, 0x01, 0x00, 0x80, 0xFA,
      0x09, 0x04, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
      0x09, 0x04, 0x02, 0x00, 0x00, 0x0E, 0x01, 0x00, 0x00,
      0x0D, 0x24, 0x01, 0x00, 0x01, 0x18, 0x00, 0x80, 0x8D, 0x5B, 0x00, 0x01, 0x03,
      0x0B, 0x24, 0x05, 0x07, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00};
  // The video control interface is second in the list but carries number 2 in its third byte.
  // Counting positions from zero would give 1.
  EXPECT_EQ(firstVideoControlInterface(config), 2);
  const auto entities = videoControlEntities(config);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].id, 7);
  EXPECT_EQ(entities[0].kind, EntityKind::ProcessingUnit);
}

TEST(DescriptorTree, MalformedBytesStopTheWalkWithoutOverrun) {
  const auto bytes = recordedWebcam();
  // Cut in the middle of the processing unit: header, input and output terminal survive.
  std::vector<std::uint8_t> cut(bytes.configuration.begin(), bytes.configuration.begin() + 9 + 8 + 9 + 13 + 18 + 9 + 5);
  // The cut keeps 71 bytes: 66 up to the end of the output terminal and 5 of the processing unit.
  // The length in the configuration still names the full size, so the walk must go by the bytes it
  // really has.
  ProbeNode tree = describeDevice(bytes.device, cut);
  const ProbeNode* control = child(*child(tree, "Configuration Descriptor"), "Interface #0 - Video/Control");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(names(*control).size(), 3u);

  // A zero length ends the walk at once.
  std::vector<std::uint8_t> zero = bytes.configuration;
  // Byte 9 is the length byte of the first descriptor after the 9-byte configuration descriptor. A
  // walk that advanced by it would stay in place forever.
  zero[9] = 0;
  tree = describeDevice(bytes.device, zero);
  EXPECT_TRUE(child(tree, "Configuration Descriptor")->children.size() == 3u);  // its own fields only
  EXPECT_FALSE(firstVideoControlInterface(zero).has_value());

  EXPECT_EQ(describeDevice({}, {}).children.size(), 0u);
}

TEST(DescriptorTree, ShortTerminalLacksItsIdField) {
  const std::vector<std::uint8_t> config = {
      0x09, 0x02, 0x15, 0x00, 0x01, 0x01, 0x00, 0x80, 0xFA,
      0x09, 0x04, 0x00, 0x00, 0x00, 0x0E, 0x01, 0x00, 0x00,
      0x03, 0x24, 0x02};
  const ProbeNode tree = describeDevice({}, config);
  // With no device bytes the configuration is the first child. Its three own fields come before
  // the interface, hence index 3, and the terminal is the last thing under that interface.
  const ProbeNode& terminal = tree.children[0].children[3].children.back();
  EXPECT_EQ(terminal.nodeName, "VDC (Control) Input Terminal");
  // The terminal is 3 bytes long, and its ID would be the fourth.
  EXPECT_EQ(fieldOf(terminal, "Terminal ID"), "<none>");
}
