#include "camera/recording/FinishedMovieCopy.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "camera/naming/CaptureFileNaming.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"

namespace fs = std::filesystem;

namespace {

// The n-th name for path: path itself, then "<stem>_2<ext>", "<stem>_3<ext>", ...
fs::path numberedName(const fs::path& path, int n) {
  if (n < 2) return path;
  return path.parent_path() / (path.stem().string() + "_" + std::to_string(n) + path.extension().string());
}

// Far more than any folder holds of one name; only a folder that takes no file at all gets there.
constexpr int kMaxNameTries = 100000;

}  // namespace

std::string firstFreeMoviePath(const std::string& path) {
  std::error_code error;
  for (int n = 1;; ++n) {
    const fs::path candidate = numberedName(path, n);
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate.string();
  }
}

std::optional<std::string> reserveFreeMoviePath(const std::string& path) {
  for (int n = 1; n < kMaxNameTries; ++n) {
    const std::string candidate = numberedName(path, n).string();
    if (createFileExclusively(candidate)) return candidate;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::string moveIntoReservedFile(const std::string& source, const std::string& target) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(source, error);
  if (error) return source + ": " + error.message();
  fs::rename(source, target, error);
  if (!error) return {};
  if (error != std::errc::cross_device_link) {
    const std::string reason = "moving to " + target + ": " + error.message();
    fs::remove(target, error);
    return reason;
  }
  // Another file system: a reader of the output folder never sees a half-copied file under
  // the capture's name.
  const fs::path partial = fs::path(target).parent_path() / ("." + fs::path(target).filename().string() + ".part");
  std::string reason;
  if (!fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error))
    reason = "copying to " + target + ": " + error.message();
  else if (fs::file_size(partial, error) != size || error)
    reason = "the copy at " + target + " is incomplete";
  // The movie in Temp goes once the copy is renamed: the copy must be on the disk by then, or a
  // power cut just after could leave neither.
  else if (!platform::syncFileToDisk(partial.string()))
    reason = "writing the copy at " + target + " to the disk: " + std::strerror(errno);
  else if (fs::rename(partial, target, error); error)
    reason = "naming the copy " + target + ": " + error.message();
  if (!reason.empty()) {
    fs::remove(partial, error);
    fs::remove(target, error);
    return reason;
  }
  fs::remove(source, error);
  return {};
}

FinishedMovieCopy copyFinishedMovie(const std::string& temporaryPath, const std::string& outputPath) {
  FinishedMovieCopy result;
  std::error_code error;
  if (!fs::is_regular_file(temporaryPath, error)) {
    result.error = "no finished movie at " + temporaryPath;
    return result;
  }
  // The output folder may have been removed, or never made, since it was chosen: a movie made
  // anyway is not lost for the want of its folder.
  fs::create_directories(fs::path(outputPath).parent_path(), error);
  if (const std::optional<std::string> target = reserveFreeMoviePath(outputPath); !target) {
    result.error = "no new file can be made in " + fs::path(outputPath).parent_path().string() + ": " +
                   std::strerror(errno);
  } else if (result.error = moveIntoReservedFile(temporaryPath, *target); result.error.empty()) {
    result.copied = true;
    result.savedPath = *target;
    return result;
  }
  const fs::path kept = firstFreeMoviePath((fs::path(temporaryPath).parent_path() / fs::path(outputPath).filename()).string());
  fs::rename(temporaryPath, kept, error);
  result.savedPath = error ? temporaryPath : kept.string();
  return result;
}
