#pragma once

// The device-search loops that are running. The search flag can turn YES (Close) while a
// detection pass is still rebuilding the device lists, so the hand-off waits here for the
// loop's last pass to end before it reads them.
class DeviceSearchLoops {
 public:
  // Called on the main thread before a search thread starts, in the same step that clears the
  // search flag, so that whoever sees the flag set afterwards also sees the loop counted.
  static void loopStarted();
  // Called by the search thread once its last pass has ended.
  static void loopEnded();
  // Waits until no search loop runs. Returns false, at once, when the application quits.
  static bool waitUntilNoLoopRuns();
};
