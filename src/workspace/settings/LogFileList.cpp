/*
 * Lists a folder's log files in two steps: it collects names with their modification times, then
 * sorts them and turns them into name and path entries.
 */
#include "workspace/settings/LogFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "state/TQUVCKitStringAdditions.h"

namespace fs = std::filesystem;

std::vector<OutputPathFile> findLogFilesIn(const std::string& folder) {
  struct Found {
    std::string name;
    fs::file_time_type modified;
  };
  std::vector<Found> found;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  // A folder that cannot be opened gives an empty list, not an exception.
  if (error) return {};
  for (const fs::directory_entry& entry : it) {
    std::error_code statusError;
    // symlink_status: a link is judged as itself, never by what it points to.
    if (!fs::is_regular_file(entry.symlink_status(statusError)) || statusError) continue;
    const std::string name = entry.path().filename().string();
    if (!TQUVCKitStringAdditions::containsString(name, ".txt")) continue;
    std::error_code timeError;
    const auto modified = fs::last_write_time(entry.path(), timeError);
    // A file whose time cannot be read gets the smallest time, so it stays listed and sorts to the
    // front.
    found.push_back({name, timeError ? fs::file_time_type::min() : modified});
  }
  // Files with equal times keep the order in which the directory returned them.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.modified < b.modified; });

  std::vector<OutputPathFile> logs;
  for (const Found& entry : found) logs.push_back({entry.name, folder + "/" + entry.name});
  return logs;
}
