#pragma once
#include <string>
#include <vector>

// A small file system of its own at path while it lives (tmpfs): another disk than the test's
// home, and one that fills up. Mounting needs root (as CI runs); mounted() says whether it could.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, const std::string& size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// The names in a folder, hidden ones too, sorted.
std::vector<std::string> namesIn(const std::string& folder);
