#pragma once
// Captures a program that was killed, crashed or could not save left in the temporary folder,
// moved into the output folder at the next start. A free function on the caller's thread.
#include <string>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"

struct LeftCapture {
  std::string leftAt;  // where it was found
  std::string savedAt;  // its name in the output folder; empty when it could not be moved
  std::string error;    // why it was not moved
};

// Where a capture that the output folder did not take waits: "Kept" in the temporary folder.
std::string keptCapturesFolder(const std::string& tempFolder);

// Every movie (".mov", ".mp4") directly in tempFolder, and every movie and picture (".jpg",
// ".jpeg", ".bmp", ".png", ".tiff") in its kept-captures folder, oldest first, is moved into the
// output folder under the next capture name: movies by the recording naming, pictures by the
// snapshot naming, each keeping its own extension. An empty file holds nothing and is removed.
// Links, folders and other files are left alone.
std::vector<LeftCapture> recoverLeftCaptures(const std::string& tempFolder, const CaptureFileRequest& movieNaming,
                                             const CaptureFileRequest& pictureNaming);
