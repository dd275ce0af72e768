#pragma once
#include <string>

// One listed file: its name and its full path ("folder/name").
class OutputPathFile {
 public:
  std::string title;
  std::string fileWithPath;
};
