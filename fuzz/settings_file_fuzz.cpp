// The settings file as start-up reads it: the bytes parsed, the version taken, every leaf copied
// into the mirror, one pane change applied, and the tree written back as a pane would write it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto tree = platform::parsePropertyList(bytes);
  if (!tree) return 0;

  GlobalVar& g = GlobalVar::sharedInstance();
  settingsVersion(&*tree);
  g.plistSettingsData = std::make_shared<const platform::PlistValue>(std::move(*tree));
  loadSettingsMirror();
  settingFromTree(SettingKey::StartConnectionType);
  // No settings path is set, so the change stays in memory.
  storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");

  // Whatever was read must come back from the file a pane writes.
  const GlobalVar::SettingsTree stored = g.plistSettingsData;
  if (!platform::parsePropertyList(platform::propertyListToXml(*stored))) std::abort();
  return 0;
}
