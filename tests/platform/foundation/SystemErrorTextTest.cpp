/*
 * Checks, row by row, that an errno value and a path become a plain sentence with the path put
 * where that sentence needs it, and that an error without a sentence of its own falls back to the
 * text of strerror().
 */
#include "platform/foundation/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(SystemErrorText, NamesWhatTheSystemSaidInTheUsersWords) {
  const struct {
    int error;
    const char* said;
  } cases[] = {
      {ENOSPC, "there is no space left on the disk of /media/stick/Lessons"},
      {EDQUOT, "your share of the disk of /media/stick/Lessons is used up"},
      {EFBIG, "the file is too large for the disk of /media/stick/Lessons"},
      {EROFS, "/media/stick/Lessons is on a disk that can only be read"},
      {EACCES, "Visualizer is not allowed to write to /media/stick/Lessons"},
      {EPERM, "Visualizer is not allowed to write to /media/stick/Lessons"},
      {ENOENT, "/media/stick/Lessons does not exist"},
      {ENOTDIR, "a part of /media/stick/Lessons is not a folder"},
      {EIO, "the disk of /media/stick/Lessons could not be read or written"},
      {ENODEV, "the disk of /media/stick/Lessons is no longer connected"},
  };
  // The errno value is printed on failure because the text alone cannot tell the rows apart:
  // EACCES and EPERM expect the same sentence.
  for (const auto& c : cases) EXPECT_EQ(platform::causeOfSystemError(c.error, "/media/stick/Lessons"), c.said) << c.error;
  // Anything else in the system's own words.
  EXPECT_EQ(platform::causeOfSystemError(EMLINK, "/x"), std::string("writing at /x failed: ") + std::strerror(EMLINK));
}
