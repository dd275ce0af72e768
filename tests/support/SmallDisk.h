#pragma once
#include <string>
#include <vector>

// A small file system of its own at path while it lives (tmpfs): another disk than the test's
// home, and one that fills up or refuses writing. Mounting needs root (as CI runs); mounted()
// says whether it could.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, const std::string& size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // From now on the disk can only be read; false, errno set, when it could not be made so.
  bool makeReadOnly();

 private:
  std::string path_;
  std::string size_;
  bool mounted_ = false;
};

// The names in a folder, hidden ones too, sorted.
std::vector<std::string> namesIn(const std::string& folder);
