#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "state/GlobalVar.h"

// The settings file: install and upgrade from the built-in copy, the mirror in GlobalVar, and
// the two write patterns the settings panes use.

enum class SettingKey {
  StartConnectionType,
  ShowTooltip,
  EnablePTZView,
  CaptureWithMerge,
  MergePosition,
  SnapshotOutputFormat,
  SnapshotQuality,
  SnapshotAnnotations,
  SnapshotPrefix,
  SnapshotNamedBy,
  RecordingOutputFormat,
  RecordingVideoQuality,
  RecordingEnableMicrophone,
  RecordingPrefix,
  RecordingNamedBy,
  ExportLog,
};

// One leaf of the tree and its mirror fields.
struct SettingsLeaf {
  SettingKey key;
  std::vector<std::string> path;
  GlobalVar::String GlobalVar::*current;
  GlobalVar::String GlobalVar::*byDefault;
  GlobalVar::StringList GlobalVar::*contents;  // null for settings that are not lists
};

// Every leaf, in tree order (App first, then Settings), which is also the mirror's load order.
const std::vector<SettingsLeaf>& settingsLeaves();
const SettingsLeaf& settingsLeaf(SettingKey key);

// The integer "Version" of a tree; 0 when missing, not a number, or the tree is not a dictionary.
long settingsVersion(const platform::PlistValue* tree);

// What became of a user copy that could not be used as it was, for the one message the user
// gets about it at start.
enum class SettingsFileProblem {
  None,
  DamagedAndKeptAside,  // not a settings file: renamed to keptAs, the defaults installed in its place
  LeftAsItIs,           // not readable by this user, not a file, or damaged and not movable: the
                        // defaults are used and nothing is written to it
};
struct SettingsInstallResult {
  SettingsFileProblem problem = SettingsFileProblem::None;
  std::string keptAs;
};

// Installs or upgrades the user's copy from the built-in copy and loads it into the tree; also
// sets the ExportLog mirror at once so the daily log follows the setting from here on. A user
// copy that is damaged is kept aside, replaced by the built-in copy, and the logs say so; one
// this user may not read, or a folder or anything else that is not a file, is left alone, the
// built-in defaults are read through and the panes' changes are not written.
SettingsInstallResult installAndLoadSettings(const std::string& builtInPath, const std::string& userPath);

// Copies every leaf of the tree into the mirror. A missing leaf leaves its fields empty.
void loadSettingsMirror();

// A pane's change: working copy, mirror Current, the tree's Current, then the whole file.
void storeSettingChange(SettingKey key, GlobalVar::String GlobalVar::*workingCopy,
                        const std::string& value);

// A pane's reset: for each leaf in order the Default goes to the working copy, the mirror
// Current and the tree's Current; then one write of the whole file.
struct SettingWithCopy {
  SettingKey key;
  GlobalVar::String GlobalVar::*workingCopy;
};
void restoreSettingsToDefault(std::initializer_list<SettingWithCopy> settings);

// The Current value read from the tree itself (the connection type is read this way).
std::string settingFromTree(SettingKey key);
