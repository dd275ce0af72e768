/*
 * Checks findLogFilesIn on a real directory tree holding near misses: directories, symbolic links
 * and names with .txt in other places. Files get chosen ages so the resulting order can be
 * compared by title.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "workspace/settings/LogFileList.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::vector<std::string> titles(const std::vector<OutputPathFile>& files) {
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.title);
  return names;
}

void writeWithAge(const std::string& path, int minutesAgo) {
  ASSERT_TRUE(writeFileAtomically(path, "x"));
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

}  // namespace

TEST(LogFileList, ListsOnlyDirectTxtFilesOldestFirstAndFollowsNoLinks) {
  const std::string log = publicFolder() + "/Log";
  const std::string outside = homeFolder() + "/outside";
  // A directory whose name contains .txt; neither it nor the file inside may appear.
  ASSERT_TRUE(createDirectories(log + "/older.txt.d"));
  ASSERT_TRUE(createDirectories(outside));
  writeWithAge(log + "/20260102.txt", 10);
  writeWithAge(log + "/20260101.txt", 30);
  // Listed, because .txt need not come last in the name, whereas upper.TXT below is left out: the
  // match is case-sensitive.
  writeWithAge(log + "/notes.txt.bak", 20);
  writeWithAge(log + "/upper.TXT", 40);
  writeWithAge(log + "/older.txt.d/inner.txt", 50);
  writeWithAge(outside + "/secret.txt", 60);
  // One link to a file and one to a directory, both named like logs.
  fs::create_symlink(outside + "/secret.txt", log + "/link.txt");
  fs::create_symlink(outside, log + "/linkdir.txt");

  const auto logs = findLogFilesIn(log);
  // Ages 30, 20 and 10 minutes, oldest first.
  EXPECT_EQ(titles(logs), (std::vector<std::string>{"20260101.txt", "notes.txt.bak", "20260102.txt"}));
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.front().fileWithPath, log + "/20260101.txt");
}

TEST(LogFileList, AMissingFolderListsNothing) { EXPECT_TRUE(findLogFilesIn(publicFolder() + "/NoSuchLog").empty()); }
