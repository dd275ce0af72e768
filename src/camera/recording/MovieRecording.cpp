/*
 * Answers questions about a recording from state its threads share: the span offered, the writer's
 * failure, and whether the temporary name still leads to the movie.
 */
#include "camera/recording/MovieRecording.h"

#include <sys/stat.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemErrorText.h"

double MovieRecording::offeredSeconds() const {
  std::lock_guard lock(latestMutex);
  if (!latestOfferedVideo || !firstOfferedVideo.isValid()) return 0;
  return latestOfferedVideo->presentationTimeStamp().seconds() - firstOfferedVideo.seconds();
}

std::string MovieRecording::causeOfWriterFailure() const {
  const int number = m_AssetWriter->errorNumber();
  if (number == 0) return writerError;
  return platform::causeOfSystemError(number, platform::folderOf(temporaryPath));
}

bool MovieRecording::lostTemporaryName() const {
  if (temporaryInode == 0) return false;
  struct stat named {};
  // Inode numbers are unique only within one device, so both must match. lstat looks at a symbolic
  // link put at the name itself, not at its target.
  return ::lstat(temporaryPath.c_str(), &named) != 0 || named.st_dev != temporaryDevice ||
         named.st_ino != temporaryInode;
}
