#pragma once

class QWidget;

namespace platform {

// A window that opens while the program's dialogs (alerts, questions, file panels) wait for the
// user would cover them, and its modality would shut them out. Each open dialog becomes a
// transient child of the new window, which keeps it above that window and answerable, and is
// raised. Main thread, once the window is shown.
void raiseOpenDialogsAbove(QWidget* window);

}  // namespace platform
