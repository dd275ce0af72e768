#pragma once
#include <functional>
#include <string>

#include "platform/ui/OpenPanel.h"

class QWidget;

namespace platform {

// The panel that asks the user where to save a file. As with the open panel, the code that
// asks is handed a runner, so a test answers it without a modal loop.
struct SavePanelOptions {
  std::string nameFieldStringValue;  // the proposed file name
  bool canCreateDirectories = false;
  std::string directoryURL;  // the folder shown first; empty: the platform's choice
  // The window the panel is modal over and stays in front of; none: a window of its own, which
  // the window system may put behind another (a full-screen main window activated again).
  QWidget* window = nullptr;
};

struct SavePanelAnswer {
  int response = ModalResponseCancel;
  std::string path;  // the chosen destination, absolute
};

using SavePanelRunner = std::function<SavePanelAnswer(const SavePanelOptions&)>;

// Asks the user with the Qt file dialog, modal over the options' window.
SavePanelAnswer runSavePanel(const SavePanelOptions& options);

}  // namespace platform
