#pragma once
#include <functional>
#include <string>

class QDBusConnection;

namespace platform {

// Asks the file manager on the bus (org.freedesktop.FileManager1) for the information window
// of a file; when it cannot show one, to show the file itself; when there is no file manager,
// openFolder gets the file's folder. The calls are asynchronous: the answers arrive on the
// main event loop, which never waits for a slow file manager.
void showFileInformation(const QDBusConnection& bus, const std::string& path,
                         std::function<void(const std::string& folder)> openFolder);

}  // namespace platform
