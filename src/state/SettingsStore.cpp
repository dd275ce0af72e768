/*
 * Keeps the settings in three places in step: the user's file, the tree in GlobalVar and the text
 * mirror of each leaf. At start-up installAndLoadSettings() picks or installs the file and stores
 * its tree, after which loadSettingsMirror() has to fill the mirror. Later changes go to the
 * pane's working copy and the mirror, then into a changed copy of the tree, which replaces the
 * stored one and is written to the file. One table of leaves ties each key to its path in the tree
 * and its mirror fields.
 */
#include "state/SettingsStore.h"

#include <memory>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/ResourceBundle.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"
#include "state/SettingsFileCheck.h"

using platform::PlistDict;
using platform::PlistValue;

namespace {

using G = GlobalVar;

// The rows must stand in the order of the SettingKey values, because settingsLeaf() uses the key
// as an index; a row out of place would silently connect a key to another setting. The last member
// is null for settings without a list of choices.
std::vector<SettingsLeaf> makeLeaves() {
  return {
      {SettingKey::StartConnectionType, {"App", "StartConnectionType"},
       &G::strApp_StartConnectionType_Current, &G::strApp_StartConnectionType_Default, nullptr},
      {SettingKey::ShowTooltip, {"Settings", "General", "ShowTooltip"},
       &G::strSettings_General_ShowTooltip_Current, &G::strSettings_General_ShowTooltip_Default,
       nullptr},
      {SettingKey::EnablePTZView, {"Settings", "General", "EnablePTZView"},
       &G::strSettings_General_EnablePTZView_Current,
       &G::strSettings_General_EnablePTZView_Default, nullptr},
      {SettingKey::CaptureWithMerge, {"Settings", "PIP", "CaptureWithMerge"},
       &G::strSettings_PIP_CaptureWithMerge_Current, &G::strSettings_PIP_CaptureWithMerge_Default,
       nullptr},
      {SettingKey::MergePosition, {"Settings", "PIP", "MergePosition"},
       &G::strSettings_PIP_MergePosition_Current, &G::strSettings_PIP_MergePosition_Default,
       nullptr},
      {SettingKey::SnapshotOutputFormat, {"Settings", "Snapshot", "OutputFormat"},
       &G::strSettings_Snapshot_OutputFormat_Current,
       &G::strSettings_Snapshot_OutputFormat_Default,
       &G::arraySettings_Snapshot_OutputFormat_Contents},
      {SettingKey::SnapshotQuality, {"Settings", "Snapshot", "Quality"},
       &G::strSettings_Snapshot_Quality_Current, &G::strSettings_Snapshot_Quality_Default,
       &G::arraySettings_Snapshot_Quality_Contents},
      {SettingKey::SnapshotAnnotations, {"Settings", "Snapshot", "Annotations"},
       &G::strSettings_Snapshot_Annotations_Current, &G::strSettings_Snapshot_Annotations_Default,
       nullptr},
      {SettingKey::SnapshotPrefix, {"Settings", "Snapshot", "FileNameSettings", "Prefix"},
       &G::strSettings_Snapshot_FileNameSettings_Prefix_Current,
       &G::strSettings_Snapshot_FileNameSettings_Prefix_Default, nullptr},
      {SettingKey::SnapshotNamedBy, {"Settings", "Snapshot", "FileNameSettings", "NamedBy"},
       &G::strSettings_Snapshot_FileNameSettings_NamedBy_Current,
       &G::strSettings_Snapshot_FileNameSettings_NamedBy_Default,
       &G::arraySettings_Snapshot_FileNameSettings_NamedBy_Contents},
      {SettingKey::RecordingOutputFormat, {"Settings", "Recording", "OutputFormat"},
       &G::strSettings_Recording_OutputFormat_Current,
       &G::strSettings_Recording_OutputFormat_Default,
       &G::arraySettings_Recording_OutputFormat_Contents},
      {SettingKey::RecordingVideoQuality, {"Settings", "Recording", "VideoQuality"},
       &G::strSettings_Recording_VideoQuality_Current,
       &G::strSettings_Recording_VideoQuality_Default,
       &G::arraySettings_Recording_VideoQuality_Contents},
      {SettingKey::RecordingEnableMicrophone, {"Settings", "Recording", "EnableMicrophone"},
       &G::strSettings_Recording_EnableMicrophone_Current,
       &G::strSettings_Recording_EnableMicrophone_Default, nullptr},
      {SettingKey::RecordingPrefix, {"Settings", "Recording", "FileNameSettings", "Prefix"},
       &G::strSettings_Recording_FileNameSettings_Prefix_Current,
       &G::strSettings_Recording_FileNameSettings_Prefix_Default, nullptr},
      {SettingKey::RecordingNamedBy, {"Settings", "Recording", "FileNameSettings", "NamedBy"},
       &G::strSettings_Recording_FileNameSettings_NamedBy_Current,
       &G::strSettings_Recording_FileNameSettings_NamedBy_Default,
       &G::arraySettings_Recording_FileNameSettings_NamedBy_Contents},
      {SettingKey::ExportLog, {"Settings", "ExportLog"}, &G::strSettings_ExportLog_Current,
       &G::strSettings_ExportLog_Default, nullptr},
  };
}

// Walks down one key at a time and returns the node that holds Current, Default and Contents, not
// a value. A null tree or a missing step gives nullptr.
const PlistValue* leafNode(const PlistValue* tree, const SettingsLeaf& leaf) {
  const PlistValue* node = tree;
  for (const auto& key : leaf.path) {
    if (!node) return nullptr;
    node = node->find({key});
  }
  return node;
}

// A leaf value as text. Integers read as their decimal text (as a number's integer value would);
// anything else that is not a string reads as missing.
std::string textOf(const PlistValue* node) {
  if (!node) return {};
  if (const auto* s = node->asString()) return *s;
  if (const auto* i = node->asInteger()) return std::to_string(*i);
  return {};
}

// Reads the tree rather than the mirror, so it works before loadSettingsMirror() has run.
std::string currentOf(const PlistValue* tree, const SettingsLeaf& leaf) {
  const PlistValue* node = leafNode(tree, leaf);
  return textOf(node ? node->find({"Current"}) : nullptr);
}

// Items that are neither text nor integer are dropped, which moves later ones forward: "A", true,
// 2 becomes "A", "2". A missing node or one that is not an array gives an empty list.
std::vector<std::string> listOf(const PlistValue* node) {
  std::vector<std::string> items;
  if (!node || !node->asArray()) return items;
  for (const auto& item : *node->asArray())
    if (item.asString() || item.asInteger()) items.push_back(textOf(&item));
  return items;
}

// Reads a resource path or a plain file path alike.
std::shared_ptr<const PlistValue> readTree(const std::string& path) {
  const auto bytes = platform::ResourceBundle::readResource(path);
  // Unreadable and unparsable files both come back as null; a caller that needs to tell them apart
  // has to read the file itself.
  if (!bytes) return nullptr;
  auto tree = platform::parsePropertyList(*bytes);
  if (!tree) return nullptr;
  return std::make_shared<const PlistValue>(std::move(*tree));
}

void writeTree(const GlobalVar::SettingsTree& tree) {
  const std::string path = GlobalVar::sharedInstance().plistSettingsPath_SharedPublic;
  // An empty path is how installAndLoadSettings() marks a user file that must not be touched, so
  // this is a normal exit and is not logged.
  if (!tree || path.empty()) return;
  if (!platform::writePropertyList(*tree, path))
    platform::systemLog("<* settings file could not be written: " + path + " *>");
}

// Sets the Current of a leaf in a copy of the tree and stores the copy; a missing leaf
// leaves the tree as it is.
void setTreeCurrent(PlistValue& tree, const SettingsLeaf& leaf, const std::string& value) {
  // Changes the tree it is given, so callers must pass a private copy and never the stored tree,
  // which other threads may be reading.
  PlistValue* node = &tree;
  for (const auto& key : leaf.path) {
    node = node->find({key});
    if (!node) return;
  }
  // The value is stored as text even where the file had an integer: 1 may become "0". textOf()
  // reads both forms alike.
  if (auto* dict = node->asDict()) (*dict)["Current"] = value;
}

}  // namespace

// Built on first use and kept until the program ends, so references to its rows stay valid.
const std::vector<SettingsLeaf>& settingsLeaves() {
  static const std::vector<SettingsLeaf> leaves = makeLeaves();
  return leaves;
}

const SettingsLeaf& settingsLeaf(SettingKey key) {
  return settingsLeaves()[static_cast<size_t>(key)];
}

// A missing tree, a missing version or one of another type counts as 0, the oldest version there
// can be in an accepted settings file.
long settingsVersion(const PlistValue* tree) {
  const PlistValue* version = tree ? tree->find({"Version"}) : nullptr;
  if (!version) return 0;
  if (const auto* i = version->asInteger()) return static_cast<long>(*i);
  if (const auto* s = version->asString()) return platform::intValue(*s);
  return 0;
}

// Runs in a fixed order: examine what stands at userPath, move a damaged file aside, install the
// defaults where needed, then load the tree. Each step relies on the outcome of the one before.
SettingsInstallResult installAndLoadSettings(const std::string& builtInPath, const std::string& userPath) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.plistSettingsPath_BuildIn = builtInPath;
  // Null when there are no readable defaults. The version is then 0, so any sound user file is
  // kept, and nothing is moved aside or installed below.
  const auto builtIn = builtInPath.empty() ? nullptr : readTree(builtInPath);
  const long builtInVersion = settingsVersion(builtIn.get());

  SettingsInstallResult result;
  // Stays false for a missing file, which is what lets the defaults be installed further down.
  bool keepUserCopy = false;
  bool damaged = false;
  switch (platform::pathKind(userPath)) {
    case platform::PathKind::Missing:
      // A link to nowhere would have the defaults written wherever it points: it is moved aside
      // as a link, and the defaults go in its place.
      damaged = platform::isSymbolicLink(userPath);
      break;
    case platform::PathKind::File: {
      // Read directly instead of through readTree(), because a file that cannot be opened is left
      // alone while one that cannot be parsed is moved aside.
      const platform::FileContents contents = platform::readFileContents(userPath);
      if (!contents.bytes) {
        // Not damaged, only closed to this user: it stays exactly as it is.
        platform::systemLog("<* settings file could not be read: " + userPath + " *>");
        // This result blocks the installation below and also all later writes to the file.
        result.problem = SettingsFileProblem::LeftAsItIs;
        break;
      }
      const auto user = platform::parsePropertyList(*contents.bytes);
      // Not a property list (cut, nested without end, a zero character in a string), or one
      // the program never wrote as settings. Read through a symbolic link it may be any file
      // of the user's, so it is moved aside whole and never written over.
      damaged = !user || !looksLikeSettings(*user);
      // An equal version keeps the user's file. With built-in version 4, a user file of version 4
      // or 5 stays, while one of version 3 is replaced by the defaults as a whole.
      keepUserCopy = !damaged && settingsVersion(&*user) >= builtInVersion;
      break;
    }
    case platform::PathKind::Folder:
    case platform::PathKind::Other:
      // Whatever stands there is the user's and is left alone.
      platform::systemLog("<* settings file is not a file: " + userPath + " *>");
      result.problem = SettingsFileProblem::LeftAsItIs;
      break;
  }
  // The file is moved only when there are defaults to take its place.
  if (damaged && builtIn) {
    platform::systemLog("<* settings file was damaged: " + userPath + " *>");
    // After a successful rename userPath is free, and the installation below fills it.
    if (auto aside = keepDamagedSettingsAside(userPath)) {
      result.problem = SettingsFileProblem::DamagedAndKeptAside;
      result.keptAs = *aside;
    } else {
      platform::systemLog("<* damaged settings file could not be moved aside: " + userPath + " *>");
      // With the damaged file still in place, installing would write over it; this result prevents
      // that.
      result.problem = SettingsFileProblem::LeftAsItIs;
    }
  }
  const bool leftAsItIs = result.problem == SettingsFileProblem::LeftAsItIs;
  bool installed = false;
  if (!leftAsItIs && !keepUserCopy && builtIn) {
    // Copies the resource byte for byte instead of writing out the parsed tree, so the installed
    // file matches the built-in one exactly.
    const auto bytes = platform::ResourceBundle::readResource(builtInPath);
    installed = bytes && platform::writeFileAtomically(userPath, *bytes);
    if (!installed)
      platform::systemLog("<* settings file could not be installed: " + userPath + " *>");
  }

  // A user copy left as it is is never written: the panes' changes then last until the end.
  g.plistSettingsPath_SharedPublic = leftAsItIs ? std::string() : userPath;
  // Read again from disk, since the file may just have been installed. If a copy judged worth
  // keeping can no longer be read, the tree stays null instead of falling back to the defaults,
  // and storeSettingChange() then has nothing to write over that copy with.
  auto tree = leftAsItIs ? nullptr : readTree(userPath);
  // An unwritable public folder leaves no user copy: read through the built-in defaults.
  if (!tree && (leftAsItIs || !keepUserCopy)) tree = builtIn;
  g.plistSettingsData = tree;
  // The only mirror field set here, because WriteLogFile() checks it before it writes; the others
  // wait for loadSettingsMirror().
  g.strSettings_ExportLog_Current = currentOf(tree.get(), settingsLeaf(SettingKey::ExportLog));

  // Said after the setting above is in place, so the daily log follows the new file's choice.
  if (installed && result.problem == SettingsFileProblem::DamagedAndKeptAside)
    WriteLogFile("Settings.plist could not be read and was replaced by the default settings.\n");
  return result;
}

// Needs the tree that installAndLoadSettings() stored. With a null tree every mirrored text and
// list becomes empty.
void loadSettingsMirror() {
  GlobalVar& g = GlobalVar::sharedInstance();
  // This shared pointer keeps the tree alive while the loop holds plain pointers into it, even if
  // another tree is stored meanwhile.
  const GlobalVar::SettingsTree tree = g.plistSettingsData;
  for (const auto& leaf : settingsLeaves()) {
    const PlistValue* node = leafNode(tree.get(), leaf);
    // A leaf that is a bare value instead of a dictionary counts as missing, so old mirror
    // contents are cleared, not kept.
    const bool isDict = node && node->asDict();
    (g.*leaf.current) = textOf(isDict ? node->find({"Current"}) : nullptr);
    (g.*leaf.byDefault) = textOf(isDict ? node->find({"Default"}) : nullptr);
    // Settings without choices have a null member pointer here, which must not be applied.
    if (leaf.contents) (g.*leaf.contents) = listOf(isDict ? node->find({"Contents"}) : nullptr);
  }
}

// Gives the Current held in the stored tree, or an empty string when the leaf, its Current or the
// whole tree is missing.
std::string settingFromTree(SettingKey key) {
  const GlobalVar::SettingsTree tree = GlobalVar::sharedInstance().plistSettingsData;
  return currentOf(tree.get(), settingsLeaf(key));
}

// Must run on the main thread: the tree is copied, changed and stored in separate steps, and two
// threads doing so at once could lose one of the changes.
void storeSettingChange(SettingKey key, GlobalVar::String GlobalVar::*workingCopy,
                        const std::string& value) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const SettingsLeaf& leaf = settingsLeaf(key);
  (g.*workingCopy) = value;
  (g.*leaf.current) = value;
  const GlobalVar::SettingsTree tree = g.plistSettingsData;
  // Without a tree the change lives in the working copy and the mirror only, and lasts until the
  // program ends.
  if (!tree) return;
  // Readers that already hold the old tree keep it unchanged; the new one becomes visible only
  // when it is complete.
  auto changed = std::make_shared<PlistValue>(*tree);
  setTreeCurrent(*changed, leaf, value);
  g.plistSettingsData = changed;
  // The memory state is already updated, so a failed write is logged and the new value still
  // applies in this run.
  writeTree(changed);
}

// Puts all the given settings into one copy of the tree, so they appear together and the file is
// written once, however many there are. Main thread only, like storeSettingChange().
void restoreSettingsToDefault(std::initializer_list<SettingWithCopy> settings) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const GlobalVar::SettingsTree tree = g.plistSettingsData;
  auto changed = tree ? std::make_shared<PlistValue>(*tree) : nullptr;
  for (const auto& [key, workingCopy] : settings) {
    const SettingsLeaf& leaf = settingsLeaf(key);
    // The default comes from the mirror, so loadSettingsMirror() must have run; otherwise empty
    // texts would be stored as the current values. A default missing from the file likewise resets
    // its setting to an empty text.
    const std::string value = (g.*leaf.byDefault).get();
    (g.*workingCopy) = value;
    (g.*leaf.current) = value;
    // A leaf missing from the tree is skipped here, though its mirror and working copy have been
    // reset.
    if (changed) setTreeCurrent(*changed, leaf, value);
  }
  if (!changed) return;
  g.plistSettingsData = changed;
  writeTree(changed);
}
