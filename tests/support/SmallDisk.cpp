/*
 * Mounts a tmpfs of the given size over a folder it creates if needed, and detaches it on
 * destruction if the mount succeeded.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>

#include <algorithm>
#include <filesystem>

SmallDisk::SmallDisk(const std::string& path, const std::string& size) : path_(path), size_(size) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // A detached mount leaves the path at once, even while files on it are open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::makeReadOnly() {
  return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, ("size=" + size_).c_str()) == 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable folder gives an empty list, not an exception.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
