#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// The panel that asks the user for files or folders. Who answers it is a runner handed to the
// code that asks: the Qt file dialog for the user, a plain function for a test, which so never
// enters a modal loop.
struct OpenPanelOptions {
  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool canCreateDirectories = false;
};

// 1 for OK, as the panel's OK response; anything else is a cancel.
inline constexpr int ModalResponseOK = 1;
inline constexpr int ModalResponseCancel = 0;

struct OpenPanelAnswer {
  int response = ModalResponseCancel;
  std::vector<std::string> paths;  // the chosen items, absolute, in the user's order
};

using OpenPanelRunner = std::function<OpenPanelAnswer(const OpenPanelOptions&)>;

// Asks the user with the Qt file dialog, modal over parent.
OpenPanelAnswer runOpenPanel(const OpenPanelOptions& options, QWidget* parent = nullptr);

// A runner that asks the user through runOpenPanel over parent.
OpenPanelRunner userOpenPanel(QWidget* parent = nullptr);

}  // namespace platform
