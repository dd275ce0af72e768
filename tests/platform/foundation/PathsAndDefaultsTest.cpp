/*
 * Checks that the folder functions start from HOME, let user-dirs.dirs override that and let the
 * environment override the file, and that UserDefaults keeps strings under the config folder. The
 * file written by the second test stays behind, so the plain HOME case holds only where it does
 * not exist yet.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform;

TEST(Paths, FollowHomeWhenNoUserDirectoriesAreSet) {
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(homeFolder(), home);
  EXPECT_EQ(publicFolder(), home + "/Public");
  EXPECT_EQ(documentsFolder(), home + "/Documents");
}

TEST(Paths, ReadTheXdgUserDirectoriesFile) {
  const std::string home = homeFolder();
  ASSERT_TRUE(createDirectories(configFolder()));
  // Covers a skipped comment line, a value with $HOME to expand and an absolute value taken as it
  // stands.
  std::ofstream(configFolder() + "/user-dirs.dirs")
      << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PUBLICSHARE_DIR=\"/srv/share\"\n";
  EXPECT_EQ(documentsFolder(), home + "/Dokumente");
  EXPECT_EQ(publicFolder(), "/srv/share");
  setenv("XDG_PUBLICSHARE_DIR", "/elsewhere", 1);
  EXPECT_EQ(publicFolder(), "/elsewhere");
  // The environment belongs to the whole process, so the variable must not outlast this test.
  unsetenv("XDG_PUBLICSHARE_DIR");
}

TEST(UserDefaults, StoreAndReadBackKeysThatAreUrls) {
  // The colon, slashes and percent sign must come back unchanged as part of the key.
  const std::string key = "file:///home/teacher/My%20Output/";
  EXPECT_FALSE(UserDefaults::stringForKey(key));
  UserDefaults::setString("OutputPath", "/home/teacher/My Output");
  UserDefaults::setString(key, "/home/teacher/My Output");
  EXPECT_EQ(UserDefaults::stringForKey("OutputPath"), "/home/teacher/My Output");
  EXPECT_EQ(UserDefaults::stringForKey(key), "/home/teacher/My Output");
  UserDefaults::removeObjectForKey(key);
  EXPECT_FALSE(UserDefaults::stringForKey(key));
  // Kept under the temporary home's config folder.
  EXPECT_TRUE(fileExists(configFolder() + "/Visualizer/Visualizer.conf"));
}
