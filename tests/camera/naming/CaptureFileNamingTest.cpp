/*
 * Checks how a capture gets its file name: by the next serial number in a folder or by date and
 * time, with a cleaned prefix, without replacing what is there. The tests use real files below
 * HOME and rely on the output folder being empty at first, since each file made raises the next
 * serial. createNextCaptureFile runs the two steps of a snapshot, a write in Temp and a move into
 * the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "camera/naming/CaptureFileNaming.h"
#include "camera/naming/CaptureFilePlacement.h"

namespace fs = std::filesystem;

namespace {

// A fresh output folder inside the test's own temporary home.
std::string makeOutputFolder() {
  // HOME has to be set: getenv gives null otherwise, from which no string can be made. A folder
  // that exists already is kept with its contents.
  const std::string folder = std::string(std::getenv("HOME")) + "/Output";
  fs::create_directories(folder);
  return folder;
}

void touch(const std::string& path) {
  // Parents are made too, so a name such as "Snap0050.d/inner/photo.jpg" creates the folders that
  // the serial search is tested with.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

// A new capture file made by the naming, as a snapshot makes one (written whole in Temp, then
// moved in); its path, or nothing.
std::optional<std::string> createNextCaptureFile(const CaptureFileRequest& request) {
  // Declared outside both steps, so the lock on the file lasts until this function returns,
  // through the move as well.
  std::optional<platform::FileLock> lock;
  const CaptureNamePromise tempName =
      promiseCaptureFile(std::string(std::getenv("HOME")) + "/Temp/snapshot" + request.extension);
  // The naming holds a pointer to tempName, which must outlive the call. This step is named by the
  // promise, the move below by the request.
  const CapturePlacement inTemp = writeWholeCaptureFile("x", CaptureNaming{{}, &tempName}, lock);
  if (!inTemp.placed()) return std::nullopt;
  const CapturePlacement placed = moveCaptureIntoFolder(inTemp.path, CaptureNaming{request, nullptr});
  if (!placed.placed()) return std::nullopt;
  return placed.path;
}

// Counts direct entries of any kind, hidden ones included, so a leftover partial file would show
// up.
std::size_t entryCount(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

// The next serial is one above the highest found, whatever the extension: 7 and 12 give 13. A name
// counts with its prefix at the start, four digits and then a dot, so none of Snap12345.jpg,
// Snap00a1.jpg, Snap0003 and XSnap0099.jpg counts and the result is 0.
TEST(CaptureFileNaming, SerialTable) {
  const struct {
    std::vector<std::string> files;
    std::string prefix;
    int next;
  } cases[] = {
      {{}, "Snap", 0},
      {{"Snap0007.jpg", "Snap0012.mov"}, "Snap", 13},
      {{"Snap0007.jpg", "Snap0007.mov", "Snap0007.backup.txt"}, "Snap", 8},
      {{"Snap12345.jpg", "Snap00a1.jpg", "Snap0003", "XSnap0099.jpg"}, "Snap", 0},
      {{"0041.jpg"}, "", 42},
      {{"Rec0012.mov", "Snap0002.jpg"}, "Rec", 13},
      {{"Snap0050.d/inner/photo.jpg"}, "Snap", 51},
  };
  for (const auto& c : cases) {
    const std::string folder = makeOutputFolder();
    for (const auto& file : c.files) touch(folder + "/" + file);
    EXPECT_EQ(funcFindSerialNumberWithPrefix(folder, c.prefix), c.next) << c.prefix << " " << c.files.size();
    // Without this, Snap0012.mov from the second row would still be there for the third and give
    // 13 instead of 8.
    fs::remove_all(folder);
  }
}

TEST(CaptureFileNaming, MissingFolderGivesSerialZero) {
  EXPECT_EQ(funcFindSerialNumberWithPrefix(std::string(std::getenv("HOME")) + "/NoSuchFolder", "Snap"), 0);
}

TEST(CaptureFileNaming, FolderWithTheNameCountsOnlyThroughAFileInside) {
  const std::string folder = makeOutputFolder();
  // Folders alone do not count, however deep. One file at the bottom makes the top folder's number
  // count, so the result goes from 0 to 21.
  fs::create_directories(folder + "/Snap0020.jpg/empty/deeper");
  EXPECT_EQ(funcFindSerialNumberWithPrefix(folder, "Snap"), 0);
  touch(folder + "/Snap0020.jpg/empty/deeper/a.png");
  EXPECT_EQ(funcFindSerialNumberWithPrefix(folder, "Snap"), 21);
}

TEST(CaptureFileNaming, LinksAreNotFollowed) {
  const std::string home = std::getenv("HOME");
  const std::string folder = makeOutputFolder();
  // A linked folder full of numbered files elsewhere: its files are not looked at.
  touch(home + "/Elsewhere/Snap0077.jpg");
  // The link's own name counts and gives 6; had the search gone through it, the 77 behind it would
  // have given 78.
  fs::create_directory_symlink(home + "/Elsewhere", folder + "/Snap0005.lnk");
  EXPECT_EQ(funcFindSerialNumberWithPrefix(folder, "Snap"), 6);
}

TEST(CaptureFileNaming, DigitTest) {
  for (const char* yes : {"0", "5", "9"}) EXPECT_TRUE(funcCompareWithDiginumber(yes)) << yes;
  // Exactly one digit is accepted: "10" is too long, and "/" is the character just before "0" in
  // ASCII.
  for (const char* no : {"", "a", "10", " 1", "/"}) EXPECT_FALSE(funcCompareWithDiginumber(no)) << no;
}

TEST(CaptureFileNaming, SnapshotExtensionByOutputFormat) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", ".jpg"}, {"1", ".bmp"}, {"2", ".png"}, {"3", ".tiff"}, {"5", ".jpg"}, {"", ".jpg"}};
  // A format outside the table, such as "5" or an empty text, falls back to .jpg.
  for (const auto& [format, ext] : cases) EXPECT_EQ(funcGetSnapshotSubFileTypeFromOutputFormat(format), ext) << format;
}

TEST(CaptureFileNaming, DateTimeTextHasTheFixedPattern) {
  const std::regex pattern("[0-9]{8}_[0-9]{6}");
  EXPECT_TRUE(std::regex_match(funcGetCurrentDateTimeStringForCapture(), pattern));
  EXPECT_TRUE(std::regex_match(funcFindDateTimeWithPrefix(), pattern));
}

TEST(CaptureFileNaming, SerialNamesForSnapshotsAndRecordings) {
  const std::string folder = makeOutputFolder();
  touch(folder + "/Snap0007.jpg");
  touch(folder + "/Snap0012.mov");
  CaptureFileRequest snapshot{folder, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"};
  EXPECT_EQ(createNextCaptureFile(snapshot), folder + "/Snap0013.jpg");
  CaptureFileRequest recording{folder, "Snap", true, CaptureNamedBy::SerialNumber, ".mov"};
  // The snapshot just made took 13, so the recording gets 14: both kinds share one series when
  // their prefix is the same.
  EXPECT_EQ(promiseNextCaptureFile(recording).path(), folder + "/Snap0014.mov");
  CaptureFileRequest empty{folder, "", false, CaptureNamedBy::SerialNumber, ".png"};
  // With an empty prefix the digits must open the name, so the Snap files do not count and the
  // series starts at 0.
  EXPECT_EQ(createNextCaptureFile(empty), folder + "/0000.png");
  EXPECT_EQ(createNextCaptureFile(empty), folder + "/0001.png");
}

TEST(CaptureFileNaming, DateNamedSnapshotHasNoPrefixAndRecordingKeepsIt) {
  const std::string folder = makeOutputFolder();
  // The optional number at the end allows for a name whose second is already taken.
  const std::regex snapshotName(".*/[0-9]{8}_[0-9]{6}(_[0-9]+)?\\.png");
  const std::regex recordingName(".*/Rec[0-9]{8}_[0-9]{6}(_[0-9]+)?\\.mp4");
  const auto snap = createNextCaptureFile({folder, "Snap", false, CaptureNamedBy::DateTime, ".png"});
  const auto rec = createNextCaptureFile({folder, "Rec", true, CaptureNamedBy::DateTime, ".mp4"});
  ASSERT_TRUE(snap && rec);
  EXPECT_TRUE(std::regex_match(*snap, snapshotName)) << *snap;
  EXPECT_TRUE(std::regex_match(*rec, recordingName)) << *rec;
}

TEST(CaptureFileNaming, ManyDateNamedCapturesInOneSecondAreAllKept) {
  const std::string folder = makeOutputFolder();
  const CaptureFileRequest request{folder, "", false, CaptureNamedBy::DateTime, ".jpg"};
  std::set<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    const auto path = createNextCaptureFile(request);
    ASSERT_TRUE(path);
    paths.insert(*path);
  }
  // Names made within one second would be equal without an added number. Five different paths and
  // five entries show that no capture replaced another and nothing extra was left.
  EXPECT_EQ(paths.size(), 5u);
  EXPECT_EQ(entryCount(folder), 5u);
}

TEST(CaptureFileNaming, ExistingFilesAndLinksAreNeverReplaced) {
  const std::string home = std::getenv("HOME");
  const std::string folder = makeOutputFolder();
  touch(home + "/target.txt");
  // A link where the next serial name would go, not counted by its own name's rule.
  touch(folder + "/Snap0003.jpg");
  fs::create_symlink(home + "/target.txt", folder + "/Snap0004.jpg");
  const auto path = createNextCaptureFile({folder, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"});
  EXPECT_EQ(path, folder + "/Snap0005.jpg");
  // The result passed over the link's name; reading the target shows that nothing was written
  // through the link either.
  std::ifstream target(home + "/target.txt");
  std::string content;
  target >> content;
  EXPECT_EQ(content, "x");
}

TEST(CaptureFileNaming, SerialsPastTheFourDigitRangeMoveOnWithoutOverwriting) {
  const std::string folder = makeOutputFolder();
  touch(folder + "/Snap9999.jpg");
  const CaptureFileRequest request{folder, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"};
  EXPECT_EQ(createNextCaptureFile(request), folder + "/Snap10000.jpg");
  // Five digits do not count in the search, so it gives 10000 again; that name is taken, and the
  // naming moves on to 10001.
  EXPECT_EQ(createNextCaptureFile(request), folder + "/Snap10001.jpg");
}

TEST(CaptureFileNaming, HostilePrefixesStayInsideTheOutputFolder) {
  const std::string home = std::getenv("HOME");
  const std::string folder = makeOutputFolder();
  // The explicit length keeps the zero byte inside the third prefix, where a plain C string would
  // end.
  const std::string prefixes[] = {"../../escape", "/tmp/abs", std::string("a\0b/../c", 8), "..", std::string(400, 'p'),
                                  "sub/dir/"};
  for (const auto& prefix : prefixes) {
    for (const CaptureNamedBy by : {CaptureNamedBy::SerialNumber, CaptureNamedBy::DateTime}) {
      // Asked for as a recording, because a snapshot named by date drops its prefix and would not
      // test it.
      const auto path = createNextCaptureFile({folder, prefix, true, by, ".jpg"});
      ASSERT_TRUE(path) << prefix.size();
      const fs::path created(*path);
      EXPECT_EQ(created.parent_path(), fs::path(folder)) << *path;
      // Common Linux file systems allow 255 bytes for one name, which the prefix of 400 characters
      // would exceed uncut.
      EXPECT_LE(created.filename().string().size(), 255u);
      EXPECT_TRUE(fs::is_regular_file(created));
    }
  }
  // Nothing was made beside the output folder.
  EXPECT_FALSE(fs::exists(home + "/escape0000.jpg"));
  EXPECT_FALSE(fs::exists("/tmp/abs0000.jpg"));
}

TEST(CaptureFileNaming, PrefixSanitizingReportsChanges) {
  EXPECT_FALSE(sanitizeCapturePrefix("Snap").changed);
  EXPECT_EQ(sanitizeCapturePrefix("Snap").text, "Snap");
  EXPECT_EQ(sanitizeCapturePrefix("../a/b").text, "ab");
  EXPECT_TRUE(sanitizeCapturePrefix("../a/b").changed);
  // A long prefix of two-byte characters is cut on a character boundary.
  std::string longUtf8;
  // Each character takes two bytes, 400 in total. An even size after the cut means no character
  // was split, and staying below 255 leaves room for the number and extension.
  for (int i = 0; i < 200; ++i) longUtf8 += "\xC3\xA9";
  const CapturePrefix cut = sanitizeCapturePrefix(longUtf8);
  EXPECT_TRUE(cut.changed);
  EXPECT_EQ(cut.text.size() % 2, 0u);
  EXPECT_LT(cut.text.size(), 255u);
}

TEST(CaptureFileNaming, AMissingOutputFolderIsMadeForTheFirstCapture) {
  const std::string folder = std::string(std::getenv("HOME")) + "/Documents/Captures";
  ASSERT_FALSE(fs::exists(folder));
  // The result is an optional, so a failed capture compares unequal here instead of being read.
  EXPECT_EQ(createNextCaptureFile({folder, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"}), folder + "/Snap0000.jpg");
  EXPECT_TRUE(fs::is_regular_file(folder + "/Snap0000.jpg"));
}
