#pragma once
#include <string>

// A fresh, empty home folder for one test: HOME and the XDG variables point into it, so
// nothing a test does reaches the real home. Removed with everything in it at the end.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
