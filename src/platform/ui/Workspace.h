#pragma once
#include <functional>
#include <string>

namespace platform {

// The desktop's services for files: opening with the default application, the trash and the
// file manager's information window. Main thread only.
class Workspace {
 public:
  // Opens a file, or shows a folder in the file manager, with the desktop's default
  // application; false when none could be started.
  static bool openURL(const std::string& path);
  // Moves a file or folder into the user's trash (freedesktop.org layout: the item under
  // Trash/files, its origin and date under Trash/info); false when it was not moved.
  static bool trashItem(const std::string& path);
  // Asks the file manager to show its information window for the file; a file manager that
  // has none shows the file, and without a file manager the file's folder is opened. Returns
  // at once: the file manager is asked in the background, and whenNothingShown runs later on
  // the main thread when not even the folder could be opened.
  static void showItemProperties(const std::string& path, std::function<void()> whenNothingShown = {});

  // While set, openURL starts nothing and hands the path to the opener instead, so that code
  // which opens files can be driven without launching applications.
  using Opener = std::function<bool(const std::string& path)>;
  static void setOpener(Opener opener);
};

}  // namespace platform
