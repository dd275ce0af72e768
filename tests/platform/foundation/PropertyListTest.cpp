#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace {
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
  EXPECT_EQ(back->find({"Version", "Deeper"}), nullptr);
}

TEST(PropertyList, BytesThatAreNotAPropertyListGiveNothing) {
  const std::string xml = propertyListToXml(sampleTree());
  for (const std::string& bad : {std::string(), std::string("hello"), xml.substr(0, xml.size() / 2),
                                 std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
    EXPECT_FALSE(parsePropertyList(bad)) << bad;
  }
}

TEST(PropertyList, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  const std::string folder = homeFolder() + "/plist";
  ASSERT_TRUE(createDirectories(folder));
  const std::string path = folder + "/Settings.plist";
  ASSERT_TRUE(writeFileAtomically(path, "old contents"));
  ASSERT_TRUE(writePropertyList(sampleTree(), path));
  const auto back = readPropertyList(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sampleTree());
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1);
}

TEST(PropertyList, WriteIntoAMissingFolderFailsWithoutThrowing) {
  EXPECT_FALSE(writePropertyList(sampleTree(), homeFolder() + "/missing/Settings.plist"));
}
