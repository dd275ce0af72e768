/*
 * Scans the output folder in two passes: first it notes names and dates and sorts by date, then it
 * keeps the picture and movie files and publishes them as one new list.
 */
#include "workspace/output/FindMyOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "workspace/browser/OutputFileKind.h"

void FindMyOutput::findFilesIn(const std::string& folder) {
  struct Found {
    std::string name;
    QDateTime modified;
  };
  std::vector<Found> found;
  const QDir dir(QString::fromStdString(folder));
  for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    found.push_back({info.fileName().toStdString(), info.lastModified()});
  // The dates are read once beforehand, so they cannot change during the sort; files with equal
  // dates keep the folder listing's order.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.modified < b.modified; });

  List list;
  for (const Found& entry : found) {
    const std::string path = folder + "/" + entry.name;
    const QFileInfo info(QString::fromStdString(path));
    // Checked again here because an entry may have gone since the listing.
    if (!info.exists() || info.isDir() || outputFileKindOf(entry.name) == OutputFileKind::None) continue;
    auto file = std::make_shared<OutputPathFile>();
    file->title = entry.name;
    file->fileWithPath = path;
    list.push_back(std::move(file));
  }
  arrayOutputPathFile = std::move(list);
}
