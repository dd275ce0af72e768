#pragma once
#include <functional>

class QObject;

namespace platform {

// Whether a dialog of the program (an alert, a question, a file panel) waits for the user.
bool isDialogOpen();

// Runs the step once no dialog waits for the user: at once when none does, else when the last
// open one has been answered. A window opened over an open dialog would cover it, and its
// modality would shut it out. Main thread; nothing runs once the context has gone or the
// program quits.
void afterOpenDialogs(QObject* context, std::function<void()> step);

}  // namespace platform
