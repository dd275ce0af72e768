#pragma once
#include <functional>

namespace platform {

// Every way the user or the system asks the program to end (a termination signal, the Quit key,
// the main window closing) reaches one handler, which the application installs: it saves what
// must be saved and then ends the program, whatever window or alert is open. Main thread.
void setQuitHandler(std::function<void()> handler);

// Asks the installed handler; with none installed, every running event loop is left.
void requestQuit();

}  // namespace platform
