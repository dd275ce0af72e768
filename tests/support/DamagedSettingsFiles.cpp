/*
 * Assembles settings files in memory, each a property list with one deliberate oddity, and returns
 * them as named byte strings. The binary ones come from a list builder whose calls return object
 * indexes that later dictionaries and arrays refer to; the XML ones are joined from text. Nothing
 * is written to disk here, so a test has to store the bytes itself.
 */
#include "support/DamagedSettingsFiles.h"

#include "support/BinaryPlistBuilder.h"

namespace {

std::string binaryWithText(const std::u16string& key, const std::u16string& value) {
  BinaryPlistBuilder list;
  const int versionKey = list.ascii("Version");
  const int version = list.integer(99);
  const int k = list.utf16(key);
  const int v = list.utf16(value);
  return list.bytes(list.dict({{versionKey, version}, {k, v}}));
}

std::string binaryNested(int levels) {
  BinaryPlistBuilder list;
  // Array i holds object i + 1, so object 0 is the outermost. For 3 levels, 0 holds 1, 1 holds 2,
  // and 2 is the empty array added after the loop. The arrays must be the first objects in the
  // list, or these indexes would point elsewhere.
  for (int i = 0; i + 1 < levels; ++i) list.array({i + 1});
  list.array({});
  const int versionKey = list.ascii("Version");
  const int version = list.integer(99);
  const int deepKey = list.ascii("Deep");
  return list.bytes(list.dict({{versionKey, version}, {deepKey, 0}}));
}

std::string xmlNested(int levels) {
  std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Version</key>"
                    "<integer>99</integer><key>Deep</key>";
  for (int i = 0; i < levels; ++i) xml += "<array>";
  for (int i = 0; i < levels; ++i) xml += "</array>";
  return xml + "</dict></plist>";
}

std::string xmlWithVersion(const std::string& version) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Version</key>" + version +
         "<key>App</key><dict/></dict></plist>";
}

}  // namespace

std::vector<DamagedSettingsFile> damagedSettingsFiles() {
  return {
      {"BinaryWithZeroInsideAString", binaryWithText(u"Prefix", std::u16string(u"a\0", 2))},
      {"BinaryWithZeroInsideAKey", binaryWithText(std::u16string(u"a\0", 2), u"text")},
      {"XmlNested50000Levels", xmlNested(50000)},
      {"BinaryNested60000Levels", binaryNested(60000)},
      {"VersionIsText", xmlWithVersion("<string>abc</string>")},
      {"VersionIsNegative", xmlWithVersion("<integer>-1</integer>")},
      {"VersionIsReal", xmlWithVersion("<real>1.0</real>")},
      {"RootIsAnArray", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>Version</key>"
                        "<integer>99</integer></dict></array></plist>"},
  };
}
