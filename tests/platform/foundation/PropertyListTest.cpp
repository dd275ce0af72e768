/*
 * Takes property lists through the XML writer, the parser and the file functions, and compares
 * whole trees rather than text. Unreadable input gives an empty result and a failed write gives
 * false. Each call of sampleTree() builds an equal tree of its own, so a test can compare what it
 * read with a second call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "support/BinaryPlistBuilder.h"

using namespace platform;

namespace {
// Mixes a number, strings, an array and nested dictionaries. "2" is text while Version is a
// number, so a round trip that confused the types would fail, as would one that did not escape the
// markup characters in the prefix or encode its accented letter.
PlistValue sampleTree() {
  return PlistValue(PlistDict{
      {"Version", 3},
      {"Settings",
       PlistDict{{"Snapshot", PlistDict{{"Quality", PlistDict{{"Current", "2"},
                                                              {"Default", "1"},
                                                              {"Contents", PlistArray{"Low", "Medium", "High"}}}}}},
                 {"Prefix", PlistDict{{"Current", "Klasse <5a> & \"Physik\" é"}}}}},
  });
}
}  // namespace

TEST(PropertyList, XmlRoundTripKeepsEveryValue) {
  const PlistValue tree = sampleTree();
  const auto back = parsePropertyList(propertyListToXml(tree));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, tree);
  EXPECT_EQ(*back->find({"Settings", "Snapshot", "Quality", "Current"})->asString(), "2");
  EXPECT_EQ(back->find({"Settings", "Nothing"}), nullptr);
  // Version holds a number, so a path going on below it finds nothing, just like a path with an
  // unknown key.
  EXPECT_EQ(back->find({"Version", "Deeper"}), nullptr);
}

TEST(PropertyList, BytesThatAreNotAPropertyListGiveNothing) {
  const std::string xml = propertyListToXml(sampleTree());
  // Nothing at all, plain text, a list cut off halfway and one that ends with its dictionary still
  // open.
  for (const std::string& bad : {std::string(), std::string("hello"), xml.substr(0, xml.size() / 2),
                                 std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
    EXPECT_FALSE(parsePropertyList(bad)) << bad;
  }
}

TEST(PropertyList, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  const std::string folder = homeFolder() + "/plist";
  ASSERT_TRUE(createDirectories(folder));
  const std::string path = folder + "/Settings.plist";
  // Gives the write an existing file to replace, not just a new one to create.
  ASSERT_TRUE(writeFileAtomically(path, "old contents"));
  ASSERT_TRUE(writePropertyList(sampleTree(), path));
  const auto back = readPropertyList(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sampleTree());
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  // The one entry is Settings.plist itself; a temporary file left beside it would make two.
  EXPECT_EQ(files, 1);
}

TEST(PropertyList, WriteIntoAMissingFolderFailsWithoutThrowing) {
  EXPECT_FALSE(writePropertyList(sampleTree(), homeFolder() + "/missing/Settings.plist"));
}

TEST(PropertyList, XmlNestedBeyondTheLimitIsUnreadableAtAnyDepth) {
  EXPECT_TRUE(parsePropertyList(nestedXmlArrays(kPropertyListMaxNesting)));
  // One level past the last readable depth, which pins the limit from both sides.
  EXPECT_FALSE(parsePropertyList(nestedXmlArrays(kPropertyListMaxNesting + 1)));
  EXPECT_FALSE(parsePropertyList(nestedXmlArrays(50000)));
  // libplist parses this deep without recursion, but freeing what it built would not be.
  EXPECT_FALSE(parsePropertyList(nestedXmlArrays(1000000)));
  // Levels hidden from a careless count still count: empty elements, comments holding
  // closing tags, and closing tags with nothing open before them.
  std::string tricky = "</array></array><plist>";
  // Opens one array more than the limit, since i runs from 0 up to and including it. A count that
  // let the two leading closing tags or those in the comments lower the depth would stay under the
  // limit and accept this.
  for (int i = 0; i <= kPropertyListMaxNesting; ++i) tricky += "<array><!-- </array> --><true/>";
  EXPECT_FALSE(parsePropertyList(tricky));
}

TEST(PropertyList, AZeroCharacterInsideAnXmlStringMakesTheListUnreadable) {
  // The zero is added as a string of length one, because a literal converted to std::string ends
  // at its first zero and would lose the rest.
  const std::string xml =
      std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Prefix</key><string>a") +
      std::string(1, '\0') + "b</string></dict></plist>";
  EXPECT_FALSE(parsePropertyList(xml));
  // The same file without the zero reads.
  std::string clean = xml;
  clean.erase(clean.find('\0'), 1);
  const auto tree = parsePropertyList(clean);
  ASSERT_TRUE(tree);
  EXPECT_EQ(*tree->find({"Prefix"})->asString(), "ab");
}

TEST(PropertyList, WriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  const std::string folder = homeFolder() + "/linked";
  ASSERT_TRUE(createDirectories(folder + "/elsewhere"));
  ASSERT_TRUE(writeFileAtomically(folder + "/elsewhere/Real.plist", "old contents"));
  // The target is relative, so it is resolved from the link's own folder, not from the working
  // directory.
  std::filesystem::create_symlink("elsewhere/Real.plist", folder + "/Settings.plist");
  ASSERT_TRUE(writePropertyList(sampleTree(), folder + "/Settings.plist"));
  // Renaming a new file onto the link's path would turn the link into a plain file and leave the
  // old contents in Real.plist.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/Settings.plist"));
  const auto back = readPropertyList(folder + "/elsewhere/Real.plist");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sampleTree());
}
