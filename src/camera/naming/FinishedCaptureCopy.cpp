/*
 * Places a finished capture in the output folder and reports where it lies afterwards.
 * copyFinishedCapture first checks that the temporary file exists, then leaves the move to
 * moveCaptureIntoFolder. Depending on that outcome, the capture is at its output name, still at
 * its temporary path, at an unconfirmed path, or handed to keepFileIn as the last resort.
 */
#include "camera/naming/FinishedCaptureCopy.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemErrorText.h"

namespace fs = std::filesystem;

namespace {

// Far more than any folder holds of one name.
constexpr int kMaxKeptNames = 100000;

}  // namespace

std::string keepFileIn(const std::string& path, const std::string& folder, const std::string& fileName) {
  std::error_code error;
  // The error is not examined: without the folder no rename below can succeed, and the old path is
  // returned.
  fs::create_directories(folder, error);
  for (int n = 1; n < kMaxKeptNames; ++n) {
    const std::string candidate = numberedCaptureName(folder + "/" + fileName, n);
    // The rename itself reports a taken name, so no other program can slip a file in between a
    // check and the move.
    switch (platform::renameWithoutReplacing(path, candidate)) {
      case platform::RenameResult::Renamed:
        platform::syncFolderToDisk(folder);
        return candidate;
      case platform::RenameResult::NameTaken:
        continue;
      case platform::RenameResult::Failed:
        return path;
    }
  }
  return path;
}

FinishedCaptureCopy copyFinishedCapture(const std::string& temporaryPath, const CaptureNamePromise& name,
                                        const std::string& keptFolder, const std::function<bool()>& keepGoing,
                                        CopyUnderWay* underWay) {
  FinishedCaptureCopy result;
  std::error_code error;
  if (!fs::is_regular_file(temporaryPath, error)) {
    result.error = "no finished capture at " + temporaryPath;
    // Gone from under its name (a user tidying Temp), unless the disk failed the look.
    result.cause = platform::causeOfSystemError(error ? error.value() : ENOENT, temporaryPath);
    return result;
  }
  const CapturePlacement placed = moveCaptureIntoFolder(temporaryPath, CaptureNaming{{}, &name}, keepGoing, underWay);
  if (placed.placed()) {
    result.copied = true;
    result.savedPath = placed.path;
    return result;
  }
  result.error = placed.logText();
  result.stopped = placed.stopped;
  // A stop is not a failure of the folder: cause stays empty and the capture is not moved to
  // keptFolder.
  if (placed.stopped) {
    result.savedPath = temporaryPath;
    return result;
  }
  result.cause = placed.cause();
  // The capture already lies at this path, so it is reported from there and keepFileIn is not
  // called.
  if (!placed.unconfirmedPath.empty()) {
    result.savedPath = placed.unconfirmedPath;
    return result;
  }
  // Kept under the name it was to have, for the user to recognise.
  result.savedPath = keepFileIn(temporaryPath, keptFolder, fs::path(name.path()).filename().string());
  return result;
}
