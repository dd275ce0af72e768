#include "platform/ui/Workspace.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ui/FileManagerInfo.h"

namespace platform {

namespace {

Workspace::Opener& opener() {
  static Workspace::Opener current;
  return current;
}

}  // namespace

void Workspace::setOpener(Opener next) { opener() = std::move(next); }

bool Workspace::openURL(const std::string& path) {
  if (opener()) return opener()(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool Workspace::trashItem(const std::string& path) {
  // Qt makes the Trash folder but not the data folder above it, which a new account may lack;
  // and when it finds no trash at all it moves the file into the current folder instead. So
  // the user's trash is made here, and without one nothing is moved.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
  if (!QDir().mkpath(trash + "/files") || !QDir().mkpath(trash + "/info")) return false;
  QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return QFile::moveToTrash(QString::fromStdString(path));
}

void Workspace::showItemProperties(const std::string& path, std::function<void()> whenNothingShown) {
  showFileInformation(QDBusConnection::sessionBus(), path, [whenNothingShown](const std::string& folder) {
    if (!openURL(folder) && whenNothingShown) whenNothingShown();
  });
}

}  // namespace platform
