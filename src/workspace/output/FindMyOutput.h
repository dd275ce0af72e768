#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Guarded.h"
#include "workspace/output/OutputPathFile.h"

// The picture and movie files of the output folder, oldest first. One instance is shared
// through GlobalVar; a scan replaces the whole list at once, so a reader on another thread
// always gets a complete list.
class FindMyOutput {
 public:
  using List = std::vector<std::shared_ptr<OutputPathFile>>;

  platform::Guarded<List> arrayOutputPathFile;

  // Lists the regular files directly in the folder whose lower-cased name contains a picture or
  // movie extension anywhere, ordered by modification date. A missing folder lists nothing.
  void findFilesIn(const std::string& folder);
};
