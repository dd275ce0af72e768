#include "workspace/output/OutputTableModel.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include "platform/ui/Image.h"
#include "state/GlobalVar.h"
#include "state/TQUVCKitStringAdditions.h"
#include "workspace/output/FindMyOutput.h"

namespace {

bool isMovieName(const QString& title) {
  const std::string lower = title.toLower().toStdString();
  return TQUVCKitStringAdditions::containsString(lower, ".mp4") || TQUVCKitStringAdditions::containsString(lower, ".mov");
}

QIcon fileIcon(bool movie) {
  const platform::Image image = platform::Image::named(movie ? "FileVideo" : "FilePicture");
  return QIcon(QPixmap::fromImage(image.toImage(QSize(96, 72))));
}

}  // namespace

void OutputTableModel::reloadData() {
  beginResetModel();
  rows_.clear();
  if (std::shared_ptr<FindMyOutput> output = GlobalVar::sharedInstance().myOutput.get()) {
    for (const auto& file : output->arrayOutputPathFile.get()) {
      const QString title = QString::fromStdString(file->title);
      // Picture names are tested first: a name may carry both kinds of text.
      const std::string lower = title.toLower().toStdString();
      const bool picture = TQUVCKitStringAdditions::containsString(lower, ".jpg") || TQUVCKitStringAdditions::containsString(lower, ".jpeg") ||
                           TQUVCKitStringAdditions::containsString(lower, ".bmp") || TQUVCKitStringAdditions::containsString(lower, ".png") ||
                           TQUVCKitStringAdditions::containsString(lower, ".tif");
      rows_.push_back({title, QString::fromStdString(file->fileWithPath), !picture && isMovieName(title)});
    }
  }
  endResetModel();
}

int OutputTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OutputTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  // A file that has gone since the scan shows an empty row.
  if (!QFileInfo::exists(row.path)) return {};
  if (role == Qt::DisplayRole) return row.title;
  if (role == Qt::DecorationRole) return fileIcon(row.isMovie);
  return {};
}
