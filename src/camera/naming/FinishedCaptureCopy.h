#pragma once
// Putting a finished capture (a recording, a snapshot's picture) where the user finds it, or, when
// the output folder does not take it, where the next start finds it. Free functions on the
// caller's thread.
#include <functional>
#include <string>

#include "camera/naming/CaptureFileNaming.h"

class CopyUnderWay;

struct FinishedCaptureCopy {
  bool copied = false;
  std::string savedPath;  // where the capture is now: the output copy, or where it waits (copied false)
  std::string error;      // why the copy failed, for the log; empty when it succeeded
  std::string cause;      // the same in the user's words ("there is no space left on ...")
  bool stopped = false;   // keepGoing or underWay stopped it: the capture stays at its temporary path
};

// Moves a finished temporary capture into the output folder under the name promised to it, or,
// when a file took that name meanwhile, the first free "<stem>_2<ext>", "<stem>_3<ext>", ...;
// an existing file is never replaced and no part of the capture is ever left under a name (see
// moveCaptureIntoFolder). The temporary file is gone only once the whole capture is on the disk
// under its output name. When the output folder does not take it, or the disk does not confirm
// the name, the capture waits in `keptFolder` under the output's file name, where the next
// recording does not touch it and the next start takes it from. keepGoing and underWay stop the
// copy as moveCaptureIntoFolder says.
FinishedCaptureCopy copyFinishedCapture(const std::string& temporaryPath, const CaptureNamePromise& name,
                                        const std::string& keptFolder, const std::function<bool()>& keepGoing = {},
                                        CopyUnderWay* underWay = nullptr);

// Moves the file, within its disk, into the folder (made when missing) under fileName, or the
// first free numbered form of it; the path it has now, or the old one when it could not move.
std::string keepFileIn(const std::string& path, const std::string& folder, const std::string& fileName);
