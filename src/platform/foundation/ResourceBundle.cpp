/*
 * Finds and reads compiled-in resources through QFile, which opens ":/" paths like ordinary files.
 */
#include "platform/foundation/ResourceBundle.h"

#include <QFile>

namespace platform {

std::optional<std::string> ResourceBundle::pathForResource(const std::string& name,
                                                           const std::string& type) {
  // "Settings" and "plist" give ":/Settings.plist"; an empty type adds no dot.
  const QString path = QString::fromStdString(":/" + name + (type.empty() ? "" : "." + type));
  if (!QFile::exists(path)) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> ResourceBundle::readResource(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // The explicit size keeps zero bytes inside binary resources.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace platform
