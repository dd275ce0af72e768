#pragma once
// Owns the recovery at start of what an earlier run left: it runs on a thread of its own, so the
// window is drawn and answers (a quit above all) while a large movie is copied to a slow disk.
// A capture another running Visualizer holds then is recovered once that one lets go of it.
// Threads: made and destroyed on the main thread; the recovery and its daily-log lines on its own
// thread; the owner is told on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"
#include "camera/recording/LeftCaptureRecovery.h"

class LeftCaptureRecoveryAtStart {
 public:
  struct Told {
    // There is something to recover: the user waits for it from now on.
    std::function<void()> busy;
    // Every capture that could be recovered is; what each became (the log has them already).
    // Told again, of those alone, for captures another running Visualizer held at first, as
    // each is recovered once it lets go of them.
    std::function<void(const std::vector<LeftCapture>&)> done;
  };

  // Lists what an earlier run left, on the caller's thread before the program can make captures
  // of its own, and starts recovering it. The owner is told on the main thread, never once the
  // program quits or this has gone.
  LeftCaptureRecoveryAtStart(std::string tempFolder, CaptureFileRequest movies, CaptureFileRequest pictures, Told told);
  // Stops the recovery where it is, also its wait for a held capture: what it has not moved
  // stays where it was left, for the next start. Waits a short while for it; a recovery the disk
  // still holds then (a read, a write, a sync of a slow stick, none of which can be cut short) is
  // left to end by itself, its copy's note and hidden file removed first, and the daily log says
  // so.
  ~LeftCaptureRecoveryAtStart();
  LeftCaptureRecoveryAtStart(const LeftCaptureRecoveryAtStart&) = delete;
  LeftCaptureRecoveryAtStart& operator=(const LeftCaptureRecoveryAtStart&) = delete;

  // What the recovery and its owner share; the recovery's thread holds it, as it may outlive this.
  struct Shared;

 private:
  const std::string tempFolder_;
  std::shared_ptr<Shared> shared_;
  // Tasks sent to the main thread hold it weakly: one that runs after this has gone does nothing.
  std::shared_ptr<Told> told_;
};
