#pragma once

namespace platform {

// SIGTERM (a session ending, a service manager stopping us), SIGINT and SIGHUP ask the
// application to quit (requestQuit), as closing its window does, so that what quitting saves is
// saved. The handler only writes a byte to a pipe; the main thread asks when it reads it, also
// while an alert or a dialog runs its own event loop. Main thread, once the application object
// exists; a second call does nothing.
void quitOnTerminationSignals();

}  // namespace platform
