// The prefix fields rewrite the whole settings file at every keystroke: this measures one such
// change (mirror, tree copy and atomic file write).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/foundation/ResourceBundle.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"

static void BM_PrefixKeystroke(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "visualizer-bench-settings";
  std::filesystem::create_directories(folder);
  installAndLoadSettings(platform::ResourceBundle::pathForResource("Settings", "plist").value(),
                         (folder / "Settings.plist").string());
  loadSettingsMirror();
  int n = 0;
  for (auto _ : state)
    storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix,
                       "Lesson" + std::to_string(n++));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefixKeystroke);
