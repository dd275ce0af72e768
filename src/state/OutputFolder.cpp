#include "state/OutputFolder.h"

#include <QUrl>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

using platform::UserDefaults;

std::string outputFolderBookmarkKey(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

void storeOutputFolder(const std::string& path) {
  UserDefaults::setString("OutputPath", path);
  UserDefaults::setString(outputFolderBookmarkKey(path), path);
}

std::string restoreOutputFolder(const std::string& documentsFolder) {
  const auto stored = UserDefaults::stringForKey("OutputPath");
  if (!stored) return documentsFolder;
  const auto bookmark = UserDefaults::stringForKey(outputFolderBookmarkKey(*stored));
  if (!bookmark) return documentsFolder;
  // Resolving the bookmark and starting access become: the folder it names is still there.
  // As with a bookmark, the folder used is the stored path itself.
  return platform::isDirectory(*bookmark) ? *stored : documentsFolder;
}
