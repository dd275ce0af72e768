/*
 * Judges whether a parsed property list can be a settings file, and moves a rejected file to a
 * free name in its own folder.
 */
#include "state/SettingsFileCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"

bool looksLikeSettings(const platform::PlistValue& tree) {
  if (!tree.asDict()) return false;
  const platform::PlistValue* version = tree.find({"Version"});
  // A dictionary without a version is accepted; settingsVersion() counts it as version 0.
  if (!version) return true;
  if (const auto* number = version->asInteger()) return *number >= 0;
  if (const auto* text = version->asString())
    return !text->empty() && std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); });
  return false;
}

std::optional<std::string> keepDamagedSettingsAside(const std::string& path) {
  const std::string stem = std::filesystem::path(path).parent_path().string() + "/Settings.damaged-" +
                           platform::formatCurrentLocalDate("yyyyMMdd");
  // More damaged files in one day than this means something keeps writing them: stop there.
  for (int number = 1; number <= 100; ++number) {
    // The first try has no number: "Settings.damaged-20300105.plist", then
    // "Settings.damaged-20300105-2.plist".
    const std::string aside = stem + (number == 1 ? "" : "-" + std::to_string(number)) + ".plist";
    // The rename itself reports a taken name, so no separate existence check can go stale in
    // between.
    switch (platform::renameWithoutReplacing(path, aside)) {
      case platform::RenameResult::Renamed: return aside;
      case platform::RenameResult::NameTaken: continue;
      // Another name would not help here, so the search ends.
      case platform::RenameResult::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}
