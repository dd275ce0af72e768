#pragma once
// The end of the process, once the application's event loops have returned and the main window
// is gone. Main thread.

// Lets go of the one-copy lock, so that the next start runs whatever is still under way here,
// then waits a short while for the threads still running (every thread the program started, a
// queue's, a device's or a movie writer's too), and past that while for the only copy of a movie
// being written. Returns status once every thread has ended; when one has not (held in the
// kernel by a slow disk), says so in the logs and ends the process itself with status, never
// returning.
int endProgram(int status);
