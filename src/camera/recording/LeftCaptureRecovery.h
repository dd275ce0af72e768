#pragma once
// Captures a program that was killed, crashed or could not save left in the temporary folder,
// moved into the output folder at the next start. A free function on the caller's thread, run
// while no other copy of the program can be writing them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"

struct LeftCapture {
  enum class Outcome {
    Recovered,           // in the output folder now, at savedAt
    NotMoved,            // still at leftAt: the output folder did not take it (cause says why)
    NothingToPlay,       // a movie cut off before its first whole second: removed
    NotAMovie,           // one of our movie names holding no movie: left as it is
    PartialCopyRemoved,  // a hidden copy a killed program left in the output folder: removed
  };
  Outcome outcome = Outcome::NotMoved;
  // A movie the program was recording when it ended (false: a capture kept after its save failed).
  bool leftByEndedProgram = false;
  std::string leftAt;   // where it was found
  std::string savedAt;  // its name in the output folder
  std::string error;    // what failed, for the log
  std::string cause;    // the same in the user's words
  std::uint64_t cutBytes = 0;  // cut off a movie's end, where it was not whole
};

// Where a capture that the output folder did not take waits: "Kept" in the temporary folder.
std::string keptCapturesFolder(const std::string& tempFolder);

// The recorder's own temporary movie names: "movie.mov", "movie.mp4", "movie_<n>.mov", ...
bool isTemporaryMovieName(std::string_view name);

// First removes the hidden copies a killed program left in the output folder. Then every movie
// under the recorder's temporary names in tempFolder, and every movie and picture (".mov",
// ".mp4", ".jpg", ".jpeg", ".bmp", ".png", ".tiff") in its kept-captures folder, oldest first,
// goes into the output folder under the next capture name: movies by the recording naming,
// pictures by the snapshot naming, each keeping its own extension. A movie is first cut back
// to its last whole fragment; one without a whole fragment, like an empty file, is removed.
// Nothing else is touched. keepGoing is asked while a movie is copied to another disk.
std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const std::function<bool()>& keepGoing = {});
