#pragma once
// Captures a program that was killed, crashed or could not save left in the temporary folder,
// moved into the output folder at the next start. A free function on the caller's thread; each
// capture is locked before it is read, cut or moved, so that a movie another running copy of the
// program is writing is never touched, whatever became of the one-copy lock.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"

class CopyUnderWay;

struct LeftCapture {
  enum class Outcome {
    Recovered,           // in the output folder now, at savedAt
    NotMoved,            // still at leftAt: the output folder did not take it (cause says why)
    Unreadable,          // the disk failed a read of it: left whole at leftAt (cause says how)
    NothingToPlay,       // a movie cut off before its first whole second: removed
    NotAMovie,           // one of our movie names holding no movie: left as it is
    InUse,               // another running Visualizer holds it (records or copies it): left alone
    SavedBefore,         // its copy was in the output folder already, whole, at savedAt: removed from leftAt
    PartialCopyRemoved,  // a hidden copy a killed program left in the output folder: removed
    LocksRefused,        // files in the temporary folder (leftAt) cannot be locked: nothing was recovered
    FolderNotThere,      // its note names a folder that is not there now (waitsFor): left with its note at leftAt
  };
  Outcome outcome = Outcome::NotMoved;
  // Left by a program that ended before it was saved (false: a capture kept after its save failed).
  bool leftByEndedProgram = false;
  // ... and finished when it ended: a snapshot, or a movie whose recording had been stopped. A
  // movie left without this was being recorded.
  bool leftWhileSaving = false;
  std::string leftAt;   // where it was found
  // The file found there: a later look at leftAt takes only that file, not one made under its
  // name since.
  dev_t device = 0;
  ino_t inode = 0;
  std::string savedAt;  // its name in the output folder
  std::string waitsFor;  // the folder not there now
  std::string error;    // what failed, for the log
  std::string cause;    // the same in the user's words
  std::uint64_t cutBytes = 0;  // cut off a movie's end, where it was not whole
};

// Where a capture that the output folder did not take waits: "Kept" in the temporary folder.
std::string keptCapturesFolder(const std::string& tempFolder);

// The recorder's own temporary movie names: "movie.mov", "movie.mp4", "movie_<n>.mov", ...
bool isTemporaryMovieName(std::string_view name);

// Where a snapshot's finished picture waits in the temporary folder until it is in the output
// folder: "snapshot<extension>", or the first free "snapshot_<n><extension>"; and whether a name
// is one of those.
std::string temporarySnapshotBase(const std::string& tempFolder, const std::string& extension);
bool isTemporarySnapshotName(std::string_view name);

struct LeftCaptureRecoveryHooks {
  // Asked before each capture, between the reads of a movie's cut-back, before a move on the same
  // disk and while one is copied to another: no ends the recovery at once, and what was not moved
  // yet stays where it is for the next start.
  std::function<bool()> keepGoing;
  // Told once, before the first capture is touched, when there is any to recover.
  std::function<void()> foundSome;
  // Holds what each copy to another disk leaves until it is done, for one who gives up on it.
  CopyUnderWay* copies = nullptr;
};

// A capture left in the temporary folder, as it was found.
struct LeftCaptureFile {
  std::string path;
  bool inTemp = false;  // under one of the program's temporary names, not in its kept-captures folder
  struct stat info {};
};

// What is left in tempFolder, oldest first: every movie and snapshot under the program's
// temporary names there, and every movie and picture (".mov", ".mp4", ".jpg", ".jpeg", ".bmp",
// ".png", ".tiff") in its kept-captures folder. Listed as the program starts, before it can make
// captures of its own, it holds none of them.
std::vector<LeftCaptureFile> findLeftCaptures(const std::string& tempFolder);

// First gives each whole picture a killed program was naming in the output folders or the
// temporary folder its name (see nameLeftWholeCaptureFiles; one named in the temporary folder joins
// the captures found), then removes the other hidden files it left there, and the empty files it
// reserved as names (see CaptureCopyNote.h). Then each capture found, oldest first, goes into the
// output folder under the next capture name: movies by the recording
// naming, pictures by the snapshot naming, each keeping its own extension. A movie is first cut
// back to its last whole fragment; one without a whole fragment, like an empty file, is removed.
// One that is in the output folder already, as a second name of the same file (left by a program
// killed while it named it) or as a whole copy (its copy note says where), is only removed, once
// that file and its folder are synced; one under a name in the temporary folder and one in its
// kept-captures folder (a move into Kept cut short) only loses the first. A read the disk fails,
// also while a copy is compared, and a note whose folder is not there now (a stick unplugged, a
// share not mounted), leave the capture as it is, where it is, with its note. A capture that
// another running program holds is left alone, and one whose name no longer leads to the file
// found (its holder saved it meanwhile, or this program made a capture of its own under the name
// since) is not told of. Nothing else is touched. Where files cannot be locked at all, nothing is
// recovered.
std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, std::vector<LeftCaptureFile> found,
                                             const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const LeftCaptureRecoveryHooks& hooks = {});
// The same of what is left in tempFolder now.
std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming,
                                             const LeftCaptureRecoveryHooks& hooks = {});

// A capture recoverLeftCaptures found held by another running Visualizer (InUse), looked at
// again: locked without waiting and, once its holder has let go of it (a quitting program that
// a slow disk held), recovered as recoverLeftCaptures recovers it. InUse again while it is still
// held; nothing when the file found is no longer there (its holder saved or kept it itself).
std::optional<LeftCapture> recoverLetGoCapture(const LeftCapture& held, const std::string& tempFolder,
                                               const CaptureFileRequest& movieNaming,
                                               const CaptureFileRequest& pictureNaming,
                                               const LeftCaptureRecoveryHooks& hooks = {});
