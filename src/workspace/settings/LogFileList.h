#pragma once
#include <string>
#include <vector>

#include "workspace/output/OutputPathFile.h"

// The log files of a folder: the regular files directly in it whose names contain ".txt"
// anywhere (case as written), oldest modification first. Subfolders are not entered and
// symbolic links are neither listed nor followed, so the list can never name a file outside
// the folder. A missing folder lists nothing.
std::vector<OutputPathFile> findLogFilesIn(const std::string& folder);
