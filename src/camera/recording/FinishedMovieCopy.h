#pragma once
#include <chrono>
#include <string>

struct FinishedMovieCopy {
  bool copied = false;
  std::string savedPath;  // where the movie is now: the output copy, or the kept temporary file
  std::string error;      // why the copy failed; empty when it succeeded
};

// Copies a finished temporary movie to its output path and removes the temporary file only once
// a copy of the same size is there. An existing file is never replaced: the movie then takes the
// first free name with "_2", "_3", ... before the extension. Waiting for the copy to appear is
// bounded by wait. When no copy can be made, the temporary movie is renamed to the output's file
// name inside its own folder, so that the next recording, which clears the temporary files,
// does not delete the only copy.
FinishedMovieCopy copyFinishedMovie(const std::string& temporaryPath, const std::string& outputPath,
                                    std::chrono::milliseconds wait = std::chrono::seconds(10));

// path itself when no file is there, otherwise the first free "<stem>_<n><ext>" beside it.
std::string firstFreeMoviePath(const std::string& path);
