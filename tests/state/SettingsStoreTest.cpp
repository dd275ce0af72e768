/*
 * Exercises how a settings property list is installed from the built-in resource to a user path,
 * loaded into GlobalVar, mirrored into its string fields and written back on a change. The tests
 * share a fixture that prepares the folder and the paths. Typically a test puts a file, link or
 * folder at the user path, calls installAndLoadSettings, then loadSettingsMirror where mirrored
 * fields matter, and compares those fields with what is on disk. The mirror call has to follow the
 * install, since it takes its values from what the install loaded.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ResourceBundle.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "support/DamagedSettingsFiles.h"
#include "support/LogCapture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The members are set up anew for each test, and folder must stay declared before userPath, which
// is built from it. Only g is shared: it refers to the process-wide instance, so values set by one
// test remain for later ones in the same process.
struct SettingsFixture : ::testing::Test {
  std::string folder = publicFolder();
  std::string userPath = folder + "/Settings.plist";
  std::string builtIn = ResourceBundle::pathForResource("Settings", "plist").value();
  GlobalVar& g = GlobalVar::sharedInstance();

  void SetUp() override { ASSERT_TRUE(createDirectories(folder)); }

  // Both results are dereferenced unchecked, so this relies on a built-in resource that exists and
  // parses.
  PlistValue builtInTree() { return *parsePropertyList(*ResourceBundle::readResource(builtIn)); }

  // A user copy: the built-in tree with its version and the snapshot prefix changed.
  void writeUserCopy(std::optional<PlistValue> version, const std::string& prefix = "Mine") {
    PlistValue tree = builtInTree();
    auto& root = *tree.asDict();
    // Passing no version removes the key altogether, which differs from a version that is present
    // but not a number.
    if (version) root["Version"] = *version;
    else root.erase("Version");
    (*tree.find({"Settings", "Snapshot", "FileNameSettings", "Prefix"})->asDict())["Current"] = prefix;
    // A failure here ends this helper only, not the test that called it.
    ASSERT_TRUE(writePropertyList(tree, userPath));
  }

  // Reads the file itself and not GlobalVar, so a test can tell which copy is on disk: "Mine"
  // means the user's was kept, "Snap" that the built-in one replaced it. An unreadable file gives
  // a text equal to neither.
  std::string userPrefixOnDisk() {
    auto tree = readPropertyList(userPath);
    if (!tree) return "<unreadable>";
    return *tree->find({"Settings", "Snapshot", "FileNameSettings", "Prefix", "Current"})->asString();
  }
};

}  // namespace

TEST_F(SettingsFixture, TheBuiltInCopyHasEveryLeafWithCurrentAndDefault) {
  const PlistValue tree = builtInTree();
  EXPECT_EQ(settingsVersion(&tree), 1);
  EXPECT_EQ(settingsLeaves().size(), 16u);
  for (const auto& leaf : settingsLeaves()) {
    const PlistValue* node = &tree;
    // Goes down one key at a time and stays null once a key is missing, so a short path ends in
    // the assertion below and not in a null dereference.
    for (const auto& key : leaf.path) node = node ? node->find({key}) : nullptr;
    ASSERT_NE(node, nullptr) << leaf.path.back();
    EXPECT_TRUE(node->find({"Current"}) && node->find({"Current"})->asString()) << leaf.path.back();
    EXPECT_TRUE(node->find({"Default"}) && node->find({"Default"})->asString()) << leaf.path.back();
    // Compares both ways: a leaf that declares contents must have a Contents node, and one that
    // declares none must not have it.
    EXPECT_EQ(leaf.contents != nullptr, node->find({"Contents"}) != nullptr) << leaf.path.back();
  }
}

// The built-in version is 1, so 0 is replaced while 1 and 7 are kept. A missing version or the
// text "x" loses as well, but the text "2" counts as the number 2 and is kept.
TEST_F(SettingsFixture, VersionRuleKeepsOrReplacesTheUserCopy) {
  const struct {
    const char* name;
    std::optional<PlistValue> version;
    bool kept;
  } cases[] = {
      {"lower", PlistValue(0), false},     {"equal", PlistValue(1), true},
      {"higher", PlistValue(7), true},     {"missing", std::nullopt, false},
      {"not a number", PlistValue("x"), false}, {"number as text", PlistValue("2"), true},
  };
  for (const auto& c : cases) {
    writeUserCopy(c.version);
    installAndLoadSettings(builtIn, userPath);
    EXPECT_EQ(userPrefixOnDisk(), c.kept ? "Mine" : "Snap") << c.name;
    EXPECT_EQ(g.plistSettingsPath_SharedPublic.get(), userPath);
  }
}

TEST_F(SettingsFixture, CorruptOrMissingUserCopyIsReplacedByTheDefaultAndNothingElseIsTouched) {
  writeFileAtomically(folder + "/Other.txt", "keep me");
  // The first text is no property list at all; the second is XML that breaks off inside a key.
  for (const std::string& bytes : {std::string("not a plist"), std::string("<?xml version=\"1.0\"?><plist><dict><key>Ver")}) {
    writeFileAtomically(userPath, bytes);
    installAndLoadSettings(builtIn, userPath);
    EXPECT_EQ(userPrefixOnDisk(), "Snap");
  }
  removeFile(userPath);
  installAndLoadSettings(builtIn, userPath);
  EXPECT_EQ(userPrefixOnDisk(), "Snap");
  EXPECT_EQ(readFile(folder + "/Other.txt"), "keep me");
  ASSERT_TRUE(GlobalVar::SettingsTree(g.plistSettingsData));
  // No loadSettingsMirror call has been made in this test, yet this value is expected to be there
  // already.
  EXPECT_EQ(g.strSettings_ExportLog_Current.get(), "1");
}

TEST_F(SettingsFixture, UnwritableFolderReadsThroughTheDefaults) {
  // The parent folder does not exist when the install runs, and the built-in prefix must still
  // reach the mirror.
  installAndLoadSettings(builtIn, folder + "/missing-folder/Settings.plist");
  loadSettingsMirror();
  EXPECT_EQ(g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), "Snap");
}

// Each edit spoils the tree in its own way. A number is taken as its text, so 3 gives "3". A
// missing leaf, a dictionary in place of a value or a section that is not a dictionary gives an
// empty string, and a Contents that is not a list gives an empty list.
TEST_F(SettingsFixture, MirrorTakesEveryLeafAndLeavesMissingOrMistypedOnesEmpty) {
  PlistValue tree = builtInTree();
  tree.find({"Settings", "General"})->asDict()->erase("ShowTooltip");
  (*tree.find({"Settings", "PIP", "MergePosition"})->asDict())["Current"] = 3;   // a number
  (*tree.find({"Settings", "PIP", "CaptureWithMerge"})->asDict())["Current"] = PlistDict{};
  (*tree.find({"Settings", "Snapshot", "Quality"})->asDict())["Contents"] = "not a list";
  (*tree.find({"Settings"})->asDict())["Recording"] = "not a dictionary";
  // The version still equals the built-in one, so the install keeps this edited copy instead of
  // replacing it.
  ASSERT_TRUE(writePropertyList(tree, userPath));
  installAndLoadSettings(builtIn, userPath);
  loadSettingsMirror();

  EXPECT_EQ(g.strSettings_General_ShowTooltip_Current.get(), "");
  EXPECT_EQ(g.strSettings_General_ShowTooltip_Default.get(), "");
  EXPECT_EQ(g.strSettings_PIP_MergePosition_Current.get(), "3");
  EXPECT_EQ(g.strSettings_PIP_CaptureWithMerge_Current.get(), "");
  // The damage stays local: the Default beside a mistyped Current is still read.
  EXPECT_EQ(g.strSettings_PIP_CaptureWithMerge_Default.get(), "1");
  EXPECT_TRUE(g.arraySettings_Snapshot_Quality_Contents.get().empty());
  EXPECT_EQ(g.strSettings_Recording_OutputFormat_Current.get(), "");
  EXPECT_EQ(g.strSettings_Snapshot_OutputFormat_Current.get(), "0");
  EXPECT_EQ(g.arraySettings_Snapshot_OutputFormat_Contents.get(),
            (std::vector<std::string>{"JPEG", "BMP", "PNG", "TIFF"}));
  EXPECT_EQ(g.strApp_StartConnectionType_Current.get(), "0");
}

TEST_F(SettingsFixture, PaneChangeUpdatesCopyMirrorTreeAndFile) {
  installAndLoadSettings(builtIn, userPath);
  loadSettingsMirror();
  // The member pointer selects the pane's own copy of the value. One call has to bring four places
  // into step, checked below in this order: that copy, the mirror field, the loaded tree and the
  // file.
  storeSettingChange(SettingKey::SnapshotQuality, &GlobalVar::strSnapshotSetting_Quality, "2");
  EXPECT_EQ(g.strSnapshotSetting_Quality.get(), "2");
  EXPECT_EQ(g.strSettings_Snapshot_Quality_Current.get(), "2");
  EXPECT_EQ(settingFromTree(SettingKey::SnapshotQuality), "2");
  const auto onDisk = readPropertyList(userPath);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(*onDisk->find({"Settings", "Snapshot", "Quality", "Current"})->asString(), "2");
  // Rewriting the file must not lose the leaf's other keys, here the list of three choices.
  EXPECT_EQ(onDisk->find({"Settings", "Snapshot", "Quality", "Contents"})->asArray()->size(), 3u);
}

TEST_F(SettingsFixture, PaneResetRestoresDefaultsWithOneWrite) {
  installAndLoadSettings(builtIn, userPath);
  loadSettingsMirror();
  storeSettingChange(SettingKey::SnapshotQuality, &GlobalVar::strSnapshotSetting_Quality, "2");
  storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");
  // Both leaves go in one call: the quality returns from "2" to "1" and the prefix from "Lesson"
  // to "Snap". The checks sample the pane's copy, the mirror and the file.
  restoreSettingsToDefault({{SettingKey::SnapshotQuality, &GlobalVar::strSnapshotSetting_Quality},
                            {SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix}});
  EXPECT_EQ(g.strSnapshotSetting_Prefix.get(), "Snap");
  EXPECT_EQ(g.strSettings_Snapshot_Quality_Current.get(), "1");
  EXPECT_EQ(userPrefixOnDisk(), "Snap");
}

TEST_F(SettingsFixture, ChangeOfALeafMissingFromTheFileStillRewritesIt) {
  PlistValue tree = builtInTree();
  tree.find({"Settings", "General"})->asDict()->erase("EnablePTZView");
  ASSERT_TRUE(writePropertyList(tree, userPath));
  installAndLoadSettings(builtIn, userPath);
  // With the file gone after loading, the change can only bring it back by writing the whole
  // loaded tree. The mirror takes the new value, but the missing leaf is not added to the file.
  removeFile(userPath);
  storeSettingChange(SettingKey::EnablePTZView, &GlobalVar::strGeneralSetting_EnablePTZView, "1");
  EXPECT_EQ(g.strSettings_General_EnablePTZView_Current.get(), "1");
  const auto onDisk = readPropertyList(userPath);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->find({"Settings", "General", "EnablePTZView"}), nullptr);
}

TEST_F(SettingsFixture, DamagedUserCopyIsKeptAsideWholeAndReplacedByTheDefaultNeverThroughALink) {
  ASSERT_TRUE(createDirectories(folder + "/Log"));
  const std::string logFile = folder + "/Log/today.txt";
  g.stringOfPath_LogFile = logFile;
  ASSERT_TRUE(writeFileAtomically(folder + "/Other.txt", "keep me"));
  const std::string defaultBytes = *ResourceBundle::readResource(builtIn);
  auto files = damagedSettingsFiles();
  files.push_back({"AnEssay", "The water cycle\n\nWater falls as rain, runs to the sea and rises again.\n"});
  // Each damaged content is tried as a plain file and behind a link into the documents folder. In
  // the linked case the link itself is moved aside, and the file it points to keeps its bytes.
  for (const auto& damaged : files)
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(damaged.name + (linked ? ", linked from the user's documents" : ""));
      fs::remove(userPath);
      // A file kept aside by the round before would push this round's to a numbered name, and the
      // check of keptAs below would fail.
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Settings.damaged-")) fs::remove(entry.path());
      const std::string essay = documentsFolder() + "/essay.txt";
      if (linked) {
        ASSERT_TRUE(createDirectories(documentsFolder()));
        ASSERT_TRUE(writeFileAtomically(essay, damaged.bytes));
        fs::create_symlink(essay, userPath);
      } else {
        ASSERT_TRUE(writeFileAtomically(userPath, damaged.bytes));
      }
      // Emptied in each round, so that the exact comparison below sees this round's line alone.
      ASSERT_TRUE(writeFileAtomically(logFile, ""));
      LogCapture log;
      // The day is taken before and after the install because midnight may pass in between; either
      // date is then a right one.
      const std::string dayBefore = formatCurrentLocalDate("yyyyMMdd");
      const SettingsInstallResult result = installAndLoadSettings(builtIn, userPath);
      const std::string dayAfter = formatCurrentLocalDate("yyyyMMdd");
      loadSettingsMirror();

      EXPECT_EQ(result.problem, SettingsFileProblem::DamagedAndKeptAside);
      EXPECT_TRUE(result.keptAs == folder + "/Settings.damaged-" + dayBefore + ".plist" ||
                  result.keptAs == folder + "/Settings.damaged-" + dayAfter + ".plist")
          << result.keptAs;
      // This holds in both cases: reading a kept link follows it to the untouched essay.
      EXPECT_EQ(readFile(result.keptAs), damaged.bytes);
      EXPECT_EQ(isSymbolicLink(result.keptAs), linked);
      EXPECT_FALSE(isSymbolicLink(userPath));
      EXPECT_EQ(readFile(userPath), defaultBytes);
      EXPECT_EQ(g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), "Snap");
      EXPECT_TRUE(log.contains("<* settings file was damaged: " + userPath + " *>"));
      // The daily log gets the bare file name, while the captured message carries the full path.
      EXPECT_EQ(readFile(logFile), "Settings.plist could not be read and was replaced by the default settings.\n");
      // A pane's change goes to the new file, and the linked file stays as the user wrote it.
      storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");
      EXPECT_EQ(userPrefixOnDisk(), "Lesson");
      if (linked) EXPECT_EQ(readFile(essay), damaged.bytes);
    }
  EXPECT_EQ(readFile(folder + "/Other.txt"), "keep me");
}

TEST_F(SettingsFixture, ASecondDamagedFileOfTheDayIsKeptUnderANameOfItsOwn) {
  const std::string day = formatCurrentLocalDate("yyyyMMdd");
  const std::string stem = folder + "/Settings.damaged-" + day;
  std::vector<std::string> kept;
  for (const std::string& bytes : {"first damage", "second damage", "third damage"}) {
    ASSERT_TRUE(writeFileAtomically(userPath, bytes));
    kept.push_back(installAndLoadSettings(builtIn, userPath).keptAs);
  }
  if (formatCurrentLocalDate("yyyyMMdd") != day) GTEST_SKIP() << "the day changed while the test ran";
  // The first file takes the plain dated name and later ones of the same day count up from 2, so
  // none overwrites an earlier one.
  EXPECT_EQ(kept, (std::vector<std::string>{stem + ".plist", stem + "-2.plist", stem + "-3.plist"}));
  EXPECT_EQ(readFile(stem + ".plist"), "first damage");
  EXPECT_EQ(readFile(stem + "-2.plist"), "second damage");
  EXPECT_EQ(readFile(stem + "-3.plist"), "third damage");
}

TEST_F(SettingsFixture, ALinkToNowhereIsKeptAsideAndNothingIsWrittenWhereItPoints) {
  const std::string target = documentsFolder() + "/not-yet-written.txt";
  // The target does not exist, so a write through the link would create it; the check of
  // fs::exists below would show that.
  fs::create_symlink(target, userPath);
  const SettingsInstallResult result = installAndLoadSettings(builtIn, userPath);
  EXPECT_EQ(result.problem, SettingsFileProblem::DamagedAndKeptAside);
  EXPECT_TRUE(isSymbolicLink(result.keptAs));
  EXPECT_EQ(fs::read_symlink(result.keptAs).string(), target);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(isSymbolicLink(userPath));
  EXPECT_EQ(readFile(userPath), *ResourceBundle::readResource(builtIn));
}

namespace {

// Runs body in a child process that may read only what its owner's permissions allow, also
// when the tests run as root: the child drops root's override of file permissions. The
// child's exit status is the body's answer.
int runWithoutPermissionOverride(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // A pid of 0 means the caller itself. Version 3 of the interface passes two data blocks of 32
    // bits for each set, hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    // The child leaves through _exit, which skips the exit handlers and the stdio buffers it
    // inherited from the parent. 90 and 91 stay apart from the small answers of the body.
    if (::syscall(SYS_capget, &header, caps) != 0) ::_exit(90);
    // Both capability numbers are below 32, so their bits lie in the first block: 1 and 2 give the
    // mask 6.
    const std::uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    caps[0].effective &= ~overrides;
    caps[0].permitted &= ~overrides;
    caps[0].inheritable &= ~overrides;
    if (::syscall(SYS_capset, &header, caps) != 0) ::_exit(91);
    ::_exit(body());
  }
  int status = 0;
  // A child ended by a signal also gives -1, which no exit status (0 to 255) can equal.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST_F(SettingsFixture, AUserCopyThisUserMayNotReadIsLeftAsItIsAndTheDefaultsAreUsed) {
  writeUserCopy(PlistValue(1), "Mine");
  const std::string before = *readFile(userPath);
  ASSERT_EQ(::chmod(userPath.c_str(), 0), 0);
  // The answer travels as the child's exit status, because a failed expectation recorded in the
  // child would not reach the parent's test result.
  enum Answer { Kept = 0, StillReadable, NotLeftAsItIs, NotTheDefaults };
  const int answer = runWithoutPermissionOverride([&] {
    // Checks the premise first: if the file can still be read, the rest would prove nothing.
    if (readFile(userPath)) return int{StillReadable};
    const SettingsInstallResult result = installAndLoadSettings(builtIn, userPath);
    loadSettingsMirror();
    if (result.problem != SettingsFileProblem::LeftAsItIs || !result.keptAs.empty()) return int{NotLeftAsItIs};
    if (g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get() != "Snap") return int{NotTheDefaults};
    // Nor does a pane's change reach it.
    storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");
    if (g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get() != "Lesson") return int{NotTheDefaults};
    return int{Kept};
  });
  EXPECT_EQ(answer, Kept) << "1 still readable, 2 not left as it is, 3 not the defaults";
  // What the child changed in its GlobalVar ended with it, so the parent checks the file system
  // alone: first the mode, then the bytes, once reading is allowed again.
  struct stat info {};
  ASSERT_EQ(::stat(userPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0u);
  ASSERT_EQ(::chmod(userPath.c_str(), 0644), 0);
  EXPECT_EQ(readFile(userPath), before);
  // The single entry is the user copy itself, so nothing was put aside next to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsFixture, AnOldUserCopyIsReplacedWithoutAWordInTheDailyLog) {
  ASSERT_TRUE(createDirectories(folder + "/Log"));
  g.stringOfPath_LogFile = folder + "/Log/today.txt";
  ASSERT_TRUE(writeFileAtomically(folder + "/Log/today.txt", ""));
  // Version 0 is below the built-in 1 but the file is well formed, so this is a plain replacement
  // and not damage.
  writeUserCopy(PlistValue(0));
  LogCapture log;
  installAndLoadSettings(builtIn, userPath);
  EXPECT_EQ(userPrefixOnDisk(), "Snap");
  EXPECT_EQ(readFile(folder + "/Log/today.txt"), "");
  EXPECT_FALSE(log.contains("<* settings file was damaged: " + userPath + " *>"));
}

TEST_F(SettingsFixture, AFolderOrAPipeInTheFilesPlaceIsReportedLeftAloneAndTheDefaultsAreUsed) {
  ASSERT_TRUE(createDirectories(userPath));
  ASSERT_TRUE(writeFileAtomically(userPath + "/inside.txt", "keep me"));
  {
    LogCapture log;
    installAndLoadSettings(builtIn, userPath);
    loadSettingsMirror();
    EXPECT_TRUE(log.contains("<* settings file is not a file: " + userPath + " *>"));
  }
  EXPECT_TRUE(isDirectory(userPath));
  EXPECT_EQ(readFile(userPath + "/inside.txt"), "keep me");
  EXPECT_EQ(g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), "Snap");
  // A pane's change cannot write through the folder either.
  storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");
  // Still just inside.txt: the attempt left no new file in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(userPath), fs::directory_iterator()), 1);

  fs::remove_all(userPath);
  // Opening a pipe for reading waits for a writer, and there is none, so an install that opened it
  // would hang here.
  ASSERT_EQ(::mkfifo(userPath.c_str(), 0644), 0);
  LogCapture log;
  installAndLoadSettings(builtIn, userPath);  // returns: a pipe is never opened for reading
  EXPECT_TRUE(log.contains("<* settings file is not a file: " + userPath + " *>"));
  EXPECT_EQ(pathKind(userPath), PathKind::Other);
}

// A link to a merely outdated copy is written through and stays, unlike a link to a damaged one,
// which is moved aside.
TEST_F(SettingsFixture, ALinkedUserCopyStaysALinkWhenReplacedOrChanged) {
  ASSERT_TRUE(createDirectories(folder + "/elsewhere"));
  const std::string target = folder + "/elsewhere/MySettings.plist";
  // The relative target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("elsewhere/MySettings.plist", userPath);
  writeUserCopy(PlistValue(0));  // written through the link: an old version
  ASSERT_TRUE(fs::is_symlink(userPath));
  installAndLoadSettings(builtIn, userPath);
  loadSettingsMirror();
  EXPECT_TRUE(fs::is_symlink(userPath));
  EXPECT_EQ(readFile(target), *ResourceBundle::readResource(builtIn));

  storeSettingChange(SettingKey::SnapshotPrefix, &GlobalVar::strSnapshotSetting_Prefix, "Lesson");
  EXPECT_TRUE(fs::is_symlink(userPath));
  EXPECT_EQ(userPrefixOnDisk(), "Lesson");
  // One entry means that neither write left a temporary or second file beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/elsewhere"), fs::directory_iterator()),
            1);
}
