#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// The file and folder chooser, run modally on the main thread.
class OpenPanel {
 public:
  static constexpr int kOK = 1;
  static constexpr int kCancel = 0;

  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool canCreateDirectories = false;
  // The folder the panel shows first; empty: wherever the platform's dialog starts.
  std::string directoryURL;

  // kOK once the user has chosen; the choice is then in paths().
  int runModal(QWidget* parent = nullptr);
  const std::vector<std::string>& paths() const { return paths_; }

  // While set, runModal shows nothing: the responder's paths are the choice, and no paths
  // mean Cancel. Main thread only.
  using Responder = std::function<std::vector<std::string>(const OpenPanel&)>;
  static void setResponder(Responder responder);

 private:
  std::vector<std::string> paths_;
};

// The same panel as values, for code that is handed the one who answers it (the user through
// an OpenPanel, or a test's plain function) instead of reaching a process-wide responder.
struct OpenPanelOptions {
  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool canCreateDirectories = false;
  std::string directoryURL;  // the folder shown first; empty: the platform's choice
  // The window the panel is modal over and stays in front of; none: a window of its own, which
  // the window system may put behind another (a full-screen main window activated again).
  QWidget* window = nullptr;
};
inline constexpr int ModalResponseOK = OpenPanel::kOK;
inline constexpr int ModalResponseCancel = OpenPanel::kCancel;
struct OpenPanelAnswer {
  int response = ModalResponseCancel;
  std::vector<std::string> paths;  // the chosen items, absolute, in the user's order
};
using OpenPanelRunner = std::function<OpenPanelAnswer(const OpenPanelOptions&)>;

// Asks through an OpenPanel, modal over the options' window.
OpenPanelAnswer runOpenPanel(const OpenPanelOptions& options);

}  // namespace platform
