/*
 * Checks the texts of the delete question, which depend on how many files are selected.
 */
#include <gtest/gtest.h>

#include "workspace/browser/DeleteConfirmation.h"

TEST(DeleteConfirmation, OneFileIsNamedWithTheSingularQuestionBelow) {
  const DeleteConfirmation texts = deleteConfirmationFor({"Snapshot_0001.jpg"});
  // A single file's name takes the headline, and the question moves to the text below.
  EXPECT_EQ(texts.messageText, "Snapshot_0001.jpg");
  EXPECT_EQ(texts.informativeText, "Are you sure you want to delete selected file");
}

TEST(DeleteConfirmation, SeveralFilesGetThePluralQuestionAndNothingBelow) {
  const DeleteConfirmation texts = deleteConfirmationFor({"a.jpg", "b.mov"});
  // With several files no name is shown, so the question itself is the headline.
  EXPECT_EQ(texts.messageText, "Are you sure you want to delete selected files");
  EXPECT_EQ(texts.informativeText, "");
}
