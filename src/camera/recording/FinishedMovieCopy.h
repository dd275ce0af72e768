#pragma once
#include <optional>
#include <string>

struct FinishedMovieCopy {
  bool copied = false;
  std::string savedPath;  // where the movie is now: the output copy, or the kept temporary file
  std::string error;      // why the copy failed; empty when it succeeded
};

// Puts a finished temporary movie at its output path. The output name is taken first as an
// empty file, so nothing else can take it meanwhile, and an existing file is never replaced:
// the movie then takes the first free name with "_2", "_3", ... before the extension. The
// temporary movie is gone only once the complete movie stands under the output name. When that
// fails, nothing of it is left in the output folder and the temporary movie is renamed to the
// output's file name inside its own folder, where the next recording does not touch it.
FinishedMovieCopy copyFinishedMovie(const std::string& temporaryPath, const std::string& outputPath);

// Moves a file onto `target`, a name the caller has just created empty for it. Within one file
// system that is a rename; across file systems the bytes are copied to a hidden name beside
// the target and renamed over it once complete. On failure the partial copy and the reserved
// name are removed and the source is left as it was. The error, or empty on success.
std::string moveIntoReservedFile(const std::string& source, const std::string& target);

// Creates an empty file at path, or at the first free "<stem>_<n><ext>" beside it; its path,
// or nothing when the folder takes no new file.
std::optional<std::string> reserveFreeMoviePath(const std::string& path);

// path itself when no file is there, otherwise the first free "<stem>_<n><ext>" beside it.
std::string firstFreeMoviePath(const std::string& path);
