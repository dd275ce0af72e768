#pragma once
// The part of a snapshot that follows the photos: the annotation layer, the picture, its
// encoding and its file, which waits whole in Temp until it is in the output folder. A free
// function on the snapshot thread; it shares nothing but what it is given to stop it.
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"
#include "camera/naming/CaptureFileNaming.h"
#include "camera/snapshot/SnapshotPicture.h"

class CopyUnderWay;

struct SnapshotJob {
  std::string mainPhotoPath;  // empty when no main photo came
  std::string pipPhotoPath;   // empty when no PIP photo is merged
  cv::Size frame;             // the main camera frame before turning; empty if unknown
  SnapshotComposition composition;
  bool withAnnotations = false;
  std::vector<MyPaintObj> paintObjs;
  int nSpline_int = 0;
  int outputFormat = 0;
  int quality = 0;
  CaptureFileRequest file;
  // The program's temporary folder: the finished picture waits there, and in its kept-captures
  // folder when the output folder takes no file, where the next start finds it.
  std::string tempFolder;
};

struct SnapshotWritten {
  // Where the picture is: its name in the output folder, or where it waits for the next start;
  // empty when it was written nowhere.
  std::string path;
  bool inOutputFolder = false;
  bool stopped = false;          // the program quit before the output folder had it
  std::string outputError;       // why the output folder took no file, for the log; empty when it did
  std::string outputCause;       // the same in the user's words
  // Why Temp did not keep it for later either, when it was written nowhere: for the log, and in
  // the user's words.
  std::string keptError;
  std::string keptCause;
  // The camera's photo, left where it was taken when the picture made from it was written
  // nowhere; empty otherwise.
  std::string photoLeftAt;
};

// Writes the snapshot's picture whole into Temp, removes the temporary photos it was made of,
// and moves it into the output folder, or keeps it for the next start; when Temp does not take
// it (a full disk), it is written whole into the output folder at once. The reasons for anything
// not written go to the system log. keepGoing and underWay stop the move as copyFinishedCapture
// says; until the picture is whole on a disk, its only copy is in memory, and the program's end
// waits for it.
SnapshotWritten writeSnapshot(const SnapshotJob& job, const std::function<bool()>& keepGoing = {},
                              CopyUnderWay* underWay = nullptr);
