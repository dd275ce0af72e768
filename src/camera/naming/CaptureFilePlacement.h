#pragma once
// Putting a finished capture into the output folder so that it is there whole or not at all:
// never half-written under its name, never over another file, and on the disk before the
// caller tells anyone it is saved. Free functions on the caller's thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"

struct CapturePlacement {
  std::string path;      // the capture's name in the output folder; empty when it is not there
  int error = 0;         // errno of the step that failed
  std::string where;     // the folder or file that step was about, for the user's cause text
  std::string step;      // what failed, for the log
  bool stopped = false;  // keepGoing said no: the source is where it was, nothing was left behind
  bool placed() const { return !path.empty(); }
  // "copying into /media/stick/Lessons: No space left on device", for the log.
  std::string logText() const;
  // The user's words for why it is not there: "there is no space left on the disk of ...".
  std::string cause() const;
};

// Moves the finished file `source` into the naming's folder, made when missing. On the same
// disk that is one rename; on another, a hidden copy is written beside the captures, synced, and
// given its name once complete. The folder is synced before this returns, and only then is the
// source removed (and its own folder synced). keepGoing is asked between the pieces of a copy;
// when it says no, the copy stops and goes, and the source stays as it was.
CapturePlacement moveCaptureIntoFolder(const std::string& source, const CaptureNaming& naming,
                                       const std::function<bool()>& keepGoing = {});

// Writes bytes as a new capture file the same way: a hidden file, synced, then named.
CapturePlacement writeCaptureIntoFolder(std::string_view bytes, const CaptureNaming& naming);

// Whether a file name is that of a hidden copy, as moveCaptureIntoFolder and
// writeCaptureIntoFolder make them.
bool isPartialCaptureName(std::string_view name);

// Removes the hidden copies a killed program left in the folder (its exact name pattern, regular
// files only, never through a link); the paths removed.
std::vector<std::string> removeLeftPartialCaptures(const std::string& folder);
