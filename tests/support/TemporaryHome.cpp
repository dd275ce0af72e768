/*
 * Creates a uniquely named folder and points the process's environment at it; the destructor
 * deletes the folder but leaves the variables as set.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TemporaryHome::TemporaryHome() {
  // mkdtemp writes the final name over the X's, so the string must be modifiable.
  std::string pattern = (std::filesystem::temp_directory_path() / "visualizer-home-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home");
  path_ = pattern;
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (path_ + "/.cache").c_str(), 1);
  unsetenv("XDG_PUBLICSHARE_DIR");
  unsetenv("XDG_DOCUMENTS_DIR");
}

TemporaryHome::~TemporaryHome() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}
