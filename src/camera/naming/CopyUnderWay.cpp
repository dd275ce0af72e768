/*
 * Both sides meet under one mutex, so a file is either on the list giveUp() takes, or its copy is
 * answered false; givenUp_ is never reset.
 */
#include "camera/naming/CopyUnderWay.h"

#include <unistd.h>

bool CopyUnderWay::begin() {
  std::lock_guard lock(mutex_);
  if (givenUp_) return false;
  underWay_ = true;
  leaves_.clear();
  return true;
}

bool CopyUnderWay::leaves(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (givenUp_) return false;
  leaves_.push_back(path);
  return true;
}

bool CopyUnderWay::settle() {
  std::lock_guard lock(mutex_);
  underWay_ = false;
  leaves_.clear();
  return !givenUp_;
}

CopyUnderWay::GivenUp CopyUnderWay::giveUp() {
  GivenUp given;
  {
    std::lock_guard lock(mutex_);
    givenUp_ = true;
    given.stoppedACopy = underWay_;
    // Swapping also empties leaves_, so no path is handed out for removal twice.
    given.removed.swap(leaves_);
    underWay_ = false;
  }
  // Removed outside the lock: the copy asking meanwhile is answered at once.
  for (const std::string& path : given.removed) ::unlink(path.c_str());
  return given;
}
