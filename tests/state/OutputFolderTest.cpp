/*
 * Takes restoreOutputFolder through one folder's life in order: nothing stored, a path stored
 * alone, a full store, then the folder deleted. Each step builds on the state the one before it
 * left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "state/OutputFolder.h"

using namespace platform;

TEST(OutputFolder, RestoresTheStoredFolderOrFallsBackToDocuments) {
  const std::string documents = documentsFolder();
  const std::string chosen = homeFolder() + "/Lessons 2026";
  ASSERT_TRUE(createDirectories(chosen));

  EXPECT_EQ(restoreOutputFolder(documents), documents);  // nothing stored

  UserDefaults::setString("OutputPath", chosen);  // a path without its bookmark
  EXPECT_EQ(restoreOutputFolder(documents), documents);
  // Falling back leaves the stored path in place instead of clearing it.
  EXPECT_EQ(UserDefaults::stringForKey("OutputPath"), chosen);

  storeOutputFolder(chosen);
  EXPECT_EQ(restoreOutputFolder(documents), chosen);

  std::filesystem::remove(chosen);  // the folder went away
  EXPECT_EQ(restoreOutputFolder(documents), documents);
}
