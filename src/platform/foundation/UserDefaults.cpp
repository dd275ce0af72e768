/*
 * Reads and writes preferences through a short-lived QSettings per call, so no state is kept
 * between calls and the file's path is worked out each time.
 */
#include "platform/foundation/UserDefaults.h"

#include <QSettings>
#include <QUrl>

#include "platform/foundation/Paths.h"

namespace platform {
namespace {

QString settingsFile() {
  return QString::fromStdString(configFolder() + "/Visualizer/Visualizer.conf");
}

// Keys may be URLs; QSettings would read their slashes as groups, so keys are stored escaped.
QString storedKey(const std::string& key) {
  // "a/b" is stored as "a%2Fb"; the encoded form is plain ASCII, so Latin-1 loses nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key)));
}

}  // namespace

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  const QVariant value = settings.value(storedKey(key));
  // An invalid value means the key is absent, which keeps a stored empty string distinct from it.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  settings.setValue(storedKey(key), QString::fromStdString(value));
  // Writes the change to the file before returning.
  settings.sync();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  settings.remove(storedKey(key));
  settings.sync();
}

}  // namespace platform
