/*
 * Turns a clock moment into local-time text through Qt; the current-time form only supplies the
 * moment.
 */
#include "platform/foundation/DateFormat.h"

#include <QDateTime>
#include <QLocale>

namespace platform {

std::string formatLocalDate(std::chrono::system_clock::time_point when, const std::string& pattern) {
  // Finer clock ticks are cut off, not rounded: 1.9996 s after the epoch becomes 1999 ms.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
  return QLocale::c().toString(local, QString::fromStdString(pattern)).toStdString();
}

std::string formatCurrentLocalDate(const std::string& pattern) {
  return formatLocalDate(std::chrono::system_clock::now(), pattern);
}

}  // namespace platform
