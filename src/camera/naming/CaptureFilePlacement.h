#pragma once
// Putting a finished capture into the output folder so that it is there whole or not at all:
// never half-written under its name, never over another file, and called placed only once its
// name is on the disk. Free functions on the caller's thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"
#include "platform/foundation/FileLock.h"

class CopyUnderWay;

struct CapturePlacement {
  std::string path;        // the capture's name in the output folder, on the disk; empty when not placed
  int error = 0;           // errno of the step that failed
  std::string where;       // the folder or file that step was about, for the user's cause text
  std::string failedStep;  // what failed, for the log
  bool stopped = false;    // keepGoing said no: the source is where it was, nothing was left behind
  // Not placed, and no longer at the source either: the disk did not confirm the name the file was
  // renamed to, nor give it back its old one. That name, for telling where it is.
  std::string unconfirmedPath;
  bool placed() const { return !path.empty(); }
  // "copying into /media/stick/Lessons: No space left on device", for the log.
  std::string logText() const;
  // The user's words for why it is not there: "there is no space left on the disk of ...".
  std::string cause() const;
};

// Moves the finished file `source` into the naming's folder, made when missing. On the same
// disk that is one rename; on another, a hidden copy is written beside the captures, synced, and
// given its name once complete, with a note beside the source saying where it goes (see
// CaptureCopyNote.h). It is placed once the folder is synced; only then is the source removed
// (and its own folder synced). A folder sync the disk fails places nothing: the rename is undone,
// the named copy removed, and the source stays. keepGoing is asked between the pieces of a copy
// and while the disk syncs it, and before a move on the same disk; when it says no, the copy stops
// and goes at once, and the source stays as it was. The note and the hidden copy are left to
// underWay, when given, until the copy names its capture, so that one who gives up on a copy held
// in the disk removes them (see CopyUnderWay.h).
CapturePlacement moveCaptureIntoFolder(const std::string& source, const CaptureNaming& naming,
                                       const std::function<bool()>& keepGoing = {},
                                       CopyUnderWay* underWay = nullptr);

// Writes a finished capture's bytes into a file of their own in the naming's folder, under the
// name the naming gives it (a promised "snapshot.png", else "snapshot_2.png", ...), which it never
// has before the bytes are whole on the disk: a hidden file, synced, then named as a copy is, and
// the folder synced. Where the name has to be reserved, a reservation note beside the hidden file
// says it is whole, so that the start after a program ended in that gap gives it its name (see
// nameLeftWholeCaptureFiles). The file is locked from its making for as long as `lock` holds it,
// through every move it makes later, so that no recovery at start (of another copy of the
// program) touches it meanwhile. Placed at that name, or nothing left behind.
CapturePlacement writeWholeCaptureFile(std::string_view bytes, const CaptureNaming& naming,
                                       std::optional<platform::FileLock>& lock);

// Whether a file name is that of a hidden file, as moveCaptureIntoFolder and
// writeWholeCaptureFile make them.
bool isPartialCaptureName(std::string_view name);

// A hidden file in a folder that writeWholeCaptureFile was naming when its program ended, and the
// name it has been given now (or why not).
struct LeftWholeFile {
  std::string leftAt;
  CapturePlacement named;
};

// Gives each hidden file of the folder that a reservation note says is whole the name the note
// names, once the empty file reserved there is gone (or, when something else has that name now,
// the first free "<stem>_2<ext>", ...), never replacing a file. Only a name directly in the folder
// is given. One that cannot be named keeps its note (where the disk takes it) and waits for a later
// start; one a running program holds, and every one where the file system cannot lock, is left
// alone.
std::vector<LeftWholeFile> nameLeftWholeCaptureFiles(const std::string& folder);

// Removes the hidden files a killed program left in the folder (its exact name pattern, regular
// files only, never through a link); the paths removed. None is a capture's only copy: a hidden
// file is named once whole, and its source stays until then, but for one a reservation note says
// is whole, which is left for nameLeftWholeCaptureFiles. One that a running program is still
// writing or naming holds its lock and is left alone, as is every one where the file system
// cannot lock, since none there can be told to be left.
std::vector<std::string> removeLeftPartialCaptures(const std::string& folder);
