#include "camera/recording/FinishedMovieCopy.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The interval at which the output file is looked for.
constexpr auto kPoll = std::chrono::milliseconds(200);

bool sameSizeCopyAt(const fs::path& copy, std::uintmax_t size) {
  std::error_code error;
  return fs::exists(copy, error) && fs::file_size(copy, error) == size && !error;
}

}  // namespace

std::string firstFreeMoviePath(const std::string& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return path;
  const fs::path original(path);
  for (int n = 2;; ++n) {
    fs::path candidate = original.parent_path() /
                         (original.stem().string() + "_" + std::to_string(n) + original.extension().string());
    if (!fs::exists(candidate, error)) return candidate.string();
  }
}

FinishedMovieCopy copyFinishedMovie(const std::string& temporaryPath, const std::string& outputPath,
                                    std::chrono::milliseconds wait) {
  FinishedMovieCopy result;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(temporaryPath, error);
  if (error) {
    result.error = "no finished movie at " + temporaryPath + ": " + error.message();
    return result;
  }
  // The output folder may have been removed, or never made, since it was chosen: a movie made
  // anyway is not lost for the want of its folder.
  fs::create_directories(fs::path(outputPath).parent_path(), error);
  const std::string target = firstFreeMoviePath(outputPath);
  if (!fs::copy_file(temporaryPath, target, fs::copy_options::none, error)) {
    result.error = "copying to " + target + ": " + error.message();
  } else {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!sameSizeCopyAt(target, size) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kPoll);
    if (sameSizeCopyAt(target, size)) {
      fs::remove(temporaryPath, error);
      result.copied = true;
      result.savedPath = target;
      return result;
    }
    result.error = "the copy at " + target + " is incomplete";
    fs::remove(target, error);
  }
  const fs::path kept = firstFreeMoviePath((fs::path(temporaryPath).parent_path() / fs::path(outputPath).filename()).string());
  fs::rename(temporaryPath, kept, error);
  result.savedPath = error ? temporaryPath : kept.string();
  return result;
}
