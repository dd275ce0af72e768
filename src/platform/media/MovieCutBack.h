#pragma once
// A movie the writer left unfinished (a killed program, a power cut), made playable again by
// cutting it back to what was written whole. Plain file work on the caller's thread.
#include <cstdint>
#include <functional>
#include <string>

namespace platform::media {

enum class MovieCutBackOutcome {
  Whole,            // every box is complete: nothing was cut
  CutBack,          // the header and every whole fragment were kept, what followed was cut off
  NoWholeFragment,  // not one picture's fragment is whole: the file holds nothing to play
  NotAMovie,        // it does not begin as a movie (a file type box, then the movie box): left as it is
  Unreadable,       // the disk failed a read: nothing was cut; `error` says how
  NotCut,           // torn, but the disk failed the cut or its sync; `error` says how
  Stopped,          // keepGoing said no first: nothing was cut, or the cut is not synced yet
};

struct MovieCutBack {
  MovieCutBackOutcome outcome = MovieCutBackOutcome::Unreadable;
  int wholeFragments = 0;
  std::uint64_t keptBytes = 0;  // the file's length now
  std::uint64_t cutBytes = 0;   // what was cut off
  // Whole, and ended by its writer (not only cut off between two fragments): it was finished.
  bool finished = false;
  int error = 0;                // errno of the failed step, when Unreadable or NotCut
};

// For an MPEG-4 or QuickTime movie written in fragments: keeps its header and its fragments up
// to the first one that is not whole, and cuts the file there. A fragment is whole when its
// index and its media box are complete, every sample its index lists lies inside that media
// box, and no disk block inside it reads as zeros (what a power cut leaves of data that never
// reached the disk). A movie that is complete to its end is left as it is, fragmented or not.
// Only bytes that were read can show a torn fragment: a read the disk fails leaves the file as
// it is (Unreadable), since what it holds there is unknown. The movie is the open file `fd`
// (read and write); `path` names it for the disk's fault hooks. keepGoing, when given, is asked
// before each read, before the cut and while the disk syncs it: a large movie on a slow disk
// takes long to read, and a quitting program does not wait for it.
MovieCutBack cutBackToWholeFragments(int fd, const std::string& path, const std::function<bool()>& keepGoing = {});

}  // namespace platform::media
