#include "platform/ui/FileManagerInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kObjectPath = "/org/freedesktop/FileManager1";
constexpr const char* kInterface = "org.freedesktop.FileManager1";

// Calls one method of the file manager with the file's URI and no start-up ID; then runs
// whenDone with whether the file manager answered without an error.
void callFileManager(const QDBusConnection& bus, const char* method, const QString& uri,
                     std::function<void(bool answered)> whenDone) {
  // A connection that never reached a bus gives a call that never finishes.
  if (!bus.isConnected()) {
    whenDone(false);
    return;
  }
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, method);
  message << QStringList{uri} << QString();
  QDBusConnection connection(bus);
  auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [whenDone = std::move(whenDone)](QDBusPendingCallWatcher* finished) {
                     const bool answered = !finished->isError();
                     finished->deleteLater();
                     whenDone(answered);
                   });
}

}  // namespace

void showFileInformation(const QDBusConnection& bus, const std::string& path,
                         std::function<void(const std::string& folder)> openFolder) {
  const QString file = QString::fromStdString(path);
  const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
  const std::string folder = QFileInfo(file).absolutePath().toStdString();
  callFileManager(bus, "ShowItemProperties", uri, [bus, uri, folder, openFolder](bool answered) {
    if (answered) return;
    callFileManager(bus, "ShowItems", uri, [folder, openFolder](bool shown) {
      if (!shown && openFolder) openFolder(folder);
    });
  });
}

}  // namespace platform
