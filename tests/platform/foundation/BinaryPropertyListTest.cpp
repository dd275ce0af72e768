/*
 * Feeds binary property lists to parsePropertyList and checks which it reads and which it refuses.
 * Good input comes from libplist, which turns XML into binary so that values can be compared with
 * what was written. Shapes libplist would not readily write, such as cycles, deep nesting or
 * embedded zeros, are assembled object by object with BinaryPlistBuilder. Its add calls return an
 * object's index, counted from 0 in the order added, and bytes() takes the index of the top
 * object.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ResourceBundle.h"
#include "support/BinaryPlistBuilder.h"

using namespace platform;

namespace {

// The binary form libplist itself writes of some XML.
std::string libplistBinaryOf(const std::string& xml) {
  // Stays null when the XML cannot be parsed, and the function then returns an empty string.
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  if (!root) return {};
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  // The bytes are copied with their explicit length, since binary data may contain zeros, and
  // before the buffer is freed.
  std::string out(bin ? bin : "", length);
  std::free(bin);
  plist_free(root);
  return out;
}

// {"Key": [text]} with the key and the string given as UTF-16.
std::string dictWithText(const std::u16string& key, const std::u16string& text) {
  BinaryPlistBuilder list;
  const int k = list.utf16(key);
  const int v = list.utf16(text);
  const int a = list.array({v});
  return list.bytes(list.dict({{k, a}}));
}

}  // namespace

TEST(BinaryPropertyList, TheBuiltInSettingsInLibplistsBinaryFormReadAsTheirXmlForm) {
  const std::string xml = *ResourceBundle::readResource(":/Settings.plist");
  const std::string binary = libplistBinaryOf(xml);
  // Rules out an empty conversion and makes sure the binary reader, not the XML one, is what gets
  // tested.
  ASSERT_TRUE(binary.starts_with("bplist00"));
  const auto fromBinary = parsePropertyList(binary);
  const auto fromXml = parsePropertyList(xml);
  ASSERT_TRUE(fromBinary);
  ASSERT_TRUE(fromXml);
  EXPECT_EQ(*fromBinary, *fromXml);
}

TEST(BinaryPropertyList, NumbersTextAndFlagsComeOutAsWritten) {
  const std::string xml =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
      "<key>small</key><integer>7</integer><key>wide</key><integer>4000000000</integer>"
      "<key>negative</key><integer>-5</integer><key>real</key><real>2.5</real>"
      "<key>yes</key><true/><key>text</key><string>caf\xc3\xa9 \xf0\x9f\x98\x80</string>"
      "</dict></plist>";
  const auto tree = parsePropertyList(libplistBinaryOf(xml));
  ASSERT_TRUE(tree);
  EXPECT_EQ(*tree->find({"small"})->asInteger(), 7);
  // 4000000000 is above 2147483647, so a reader that narrowed to a signed 32-bit integer would
  // fail here.
  EXPECT_EQ(*tree->find({"wide"})->asInteger(), 4000000000);
  EXPECT_EQ(*tree->find({"negative"})->asInteger(), -5);
  EXPECT_EQ(tree->find({"real"})->storage(), PlistValue::Storage(2.5));
  EXPECT_EQ(tree->find({"yes"})->storage(), PlistValue::Storage(true));
  // A surrogate pair in UTF-16 becomes one four-byte UTF-8 sequence.
  EXPECT_EQ(*tree->find({"text"})->asString(), "caf\xc3\xa9 \xf0\x9f\x98\x80");
}

TEST(BinaryPropertyList, AZeroCharacterInsideAStringOrAKeyMakesTheListUnreadable) {
  // The lengths 2 and 3 given with the literals keep the zero in the text; without them each
  // string would end before it and the list would be valid.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"string", dictWithText(u"Key", std::u16string(u"a\0", 2))},
      {"key", dictWithText(std::u16string(u"a\0", 2), u"text")},
      {"ASCII string", [] {
         BinaryPlistBuilder list;
         return list.bytes(list.array({list.ascii(std::string("a\0b", 3))}));
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(parsePropertyList(c.bytes)) << c.name;
  // The same shape without the zero reads.
  const auto clean = parsePropertyList(dictWithText(u"Key", u"a"));
  ASSERT_TRUE(clean);
  EXPECT_EQ(*clean->find({"Key"})->asArray()->at(0).asString(), "a");
}

TEST(BinaryPropertyList, NestingBeyondTheLimitIsUnreadableAtAnyDepth) {
  // The limit is inclusive: exactly kPropertyListMaxNesting arrays still read, and one more is
  // refused.
  EXPECT_TRUE(parsePropertyList(nestedBinaryArrays(kPropertyListMaxNesting)));
  EXPECT_FALSE(parsePropertyList(nestedBinaryArrays(kPropertyListMaxNesting + 1)));
  EXPECT_FALSE(parsePropertyList(nestedBinaryArrays(60000)));
}

TEST(BinaryPropertyList, AListThatRefersToItselfIsUnreadable) {
  BinaryPlistBuilder list;
  // The first object added has index 0, so this array's only element is itself.
  list.array({0});
  EXPECT_FALSE(parsePropertyList(list.bytes(0)));
}

TEST(BinaryPropertyList, SharedReferencesThatWouldCopyOutToBillionsOfNodesAreUnreadable) {
  // Forty arrays, each holding the next one twice: 2^40 leaves in a few hundred bytes.
  BinaryPlistBuilder list;
  // Array i refers to object i + 1 before that is added; the last, array 39, refers to 40, the
  // integer added after the loop.
  for (int i = 0; i < 40; ++i) list.array({i + 1, i + 1});
  list.integer(1);
  EXPECT_FALSE(parsePropertyList(list.bytes(0)));
  // Sharing in moderation, as real writers share repeated keys, reads.
  BinaryPlistBuilder modest;
  const int key = modest.ascii("Current");
  const int value = modest.ascii("1");
  const int leaf = modest.dict({{key, value}});
  EXPECT_TRUE(parsePropertyList(modest.bytes(modest.array({leaf, leaf, leaf, leaf}))));
}

TEST(BinaryPropertyList, DamagedLayoutsAreUnreadable) {
  BinaryPlistBuilder list;
  // The integer becomes object 0, at byte 8 just after the magic, and takes 9 bytes; the array
  // becomes object 1, at byte 17, and is the top object.
  const std::string good = list.bytes(list.array({list.integer(3)}));
  ASSERT_TRUE(parsePropertyList(good));
  // The trailer is the last 32 bytes. Its counts and offsets are big-endian, so the cases change
  // their lowest bytes, at 15, 23 and 31.
  const std::size_t trailer = good.size() - 32;
  // Each call alters one byte in a fresh copy of a list already shown to read, so a refusal can
  // only come from that byte. For example, a top object of 2 is just out of range with objects 0
  // and 1, and 0xAE makes the one-element array claim 14 elements.
  auto changed = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"only the magic", "bplist00"},
      {"cut short", good.substr(0, good.size() - 1)},
      {"offset width 0", changed(trailer + 6, 0)},
      {"reference width 9", changed(trailer + 7, 9)},
      {"top object past the count", changed(trailer + 23, 2)},
      {"object count past the table", changed(trailer + 15, 100)},
      {"table before the objects", changed(trailer + 31, 2)},
      {"reference past the count", changed(8 + 9 + 4, 9)},
      {"array count past the end", changed(8 + 9, static_cast<char>(0xAE))},
      {"unknown marker", changed(8, static_cast<char>(0x70))},
  };
  for (const auto& c : cases) EXPECT_FALSE(parsePropertyList(c.bytes)) << c.name;
}
