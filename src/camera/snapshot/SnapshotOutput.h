#pragma once
// The part of a snapshot that follows the photos: the annotation layer, the picture, its
// encoding and its file. A free function on the snapshot thread; it shares nothing.
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"
#include "camera/naming/CaptureFileNaming.h"
#include "camera/snapshot/SnapshotPicture.h"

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
  // Where the picture is kept, under its capture name, when the output folder takes no file.
  std::string keepFolder;
};

struct SnapshotWritten {
  std::string path;              // the file written; empty when none was
  bool inOutputFolder = false;   // false: kept in the keep folder, or nothing written
  std::string outputError;       // why the output folder took no file, for the log; empty when it did
  std::string outputCause;       // the same in the user's words
  // The camera's photo, left where it was taken when the picture made from it was written
  // nowhere; empty otherwise.
  std::string photoLeftAt;
};

// Writes the snapshot and removes the temporary photos it read once the picture is written
// somewhere; the reasons for anything not written go to the system log.
SnapshotWritten writeSnapshot(const SnapshotJob& job);
