#pragma once

namespace platform {

// SIGTERM (a session ending, a service manager stopping us), SIGINT and SIGHUP ask the
// application to quit, as closing its last window does, so that what quitting saves is saved.
// The handler only writes a byte to a pipe; the main thread quits when it reads it. Main thread,
// once the application object exists; a second call does nothing.
void quitOnTerminationSignals();

}  // namespace platform
