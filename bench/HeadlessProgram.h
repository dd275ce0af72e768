#pragma once
// The whole program started as main() starts it, headless on the simulated devices, for the
// benchmarks that measure it whole.

#include <functional>

class MainViewController;

namespace bench {

// Starts the program in a temporary home on an offscreen screen of a usual monitor's size
// (1600 x 1000; the offscreen platform's own is 800 x 800, which would hold the window, and the
// picture it shows, far below what a user sees). The main view once it has loaded, or null.
// Once per process. beforeStart runs once the application object exists and before any of the
// program's threads do, for a measurement the program must not run beside.
MainViewController* startHeadlessProgram(const char* programName, const std::function<void()>& beforeStart = {});

}  // namespace bench
