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
};

// Writes the snapshot and removes the temporary photos it read; the path written, or empty
// (with the reason in the system log) when nothing was written.
std::string writeSnapshot(const SnapshotJob& job);
