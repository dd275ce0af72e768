#pragma once
#include <functional>

namespace platform {

// The main thread is the thread of the Qt application object.
bool isMainThread();

// Runs fn on the main thread while the caller waits; inline when already there.
// Returns false, without running fn, once the application is quitting (or when there is
// no application), so that a worker that waits for the main thread can never block quit.
bool runOnMainSync(std::function<void()> fn);

// Queues fn for a later turn of the main event loop.
void runOnMainLater(std::function<void()> fn);

// Marks the application as quitting and releases every caller waiting in runOnMainSync.
// Installed on QCoreApplication::aboutToQuit by the application shell.
void beginQuit();
bool isQuitting();

}  // namespace platform
