/*
 * Feeds the output table from a private copy of the shared output list. reloadData takes the copy
 * and starts a new generation; data then asks for a thumbnail when a row's icon is first wanted,
 * and setThumbnail brings the answer back under the generation and row it was asked with.
 */
#include "workspace/output/OutputTableModel.h"

#include <QFileInfo>
#include <QPixmap>

#include "platform/ui/Image.h"
#include "state/GlobalVar.h"
#include "workspace/output/FindMyOutput.h"

const QIcon& OutputTableModel::kindIcon(OutputFileKind kind) const {
  // Drawn once per model, at a size that stays sharp in the row.
  QIcon& icon = kind == OutputFileKind::Movie ? movieIcon_ : pictureIcon_;
  if (icon.isNull())
    icon = QIcon(QPixmap::fromImage(
        platform::Image::named(kind == OutputFileKind::Movie ? "FileVideo" : "FilePicture").toImage(QSize(128, 96))));
  return icon;
}

void OutputTableModel::reloadData() {
  beginResetModel();
  // Raised before the rows change, so that answers still on their way for the old rows no longer
  // match.
  ++generation_;
  rows_.clear();
  // Without a shared output object the table ends up empty.
  if (std::shared_ptr<FindMyOutput> output = GlobalVar::sharedInstance().myOutput.get()) {
    for (const auto& file : output->arrayOutputPathFile.get()) {
      Row row;
      row.title = QString::fromStdString(file->title);
      row.path = file->fileWithPath;
      row.kind = outputFileKindOf(file->title);
      rows_.push_back(std::move(row));
    }
  }
  endResetModel();
}

void OutputTableModel::setThumbnail(int generation, int row, const QImage& image) {
  if (generation != generation_ || row < 0 || row >= static_cast<int>(rows_.size()) || image.isNull()) return;
  rows_[static_cast<size_t>(row)].thumbnail = QIcon(QPixmap::fromImage(image));
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DecorationRole});
}

int OutputTableModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OutputTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  if (role != Qt::DisplayRole && role != Qt::DecorationRole) return {};
  // A file that has gone since the scan shows an empty row.
  if (!QFileInfo::exists(QString::fromStdString(row.path))) return {};
  if (role == Qt::DisplayRole) return row.title;
  if (row.kind == OutputFileKind::None) return {};
  if (!row.thumbnailAsked) {
    // Set before the call, so that a thumbnail delivered at once, which makes the table ask for
    // this row again, does not lead to a second request.
    row.thumbnailAsked = true;
    if (onThumbnailWanted) onThumbnailWanted(generation_, index.row(), row.path, row.kind);
  }
  return row.thumbnail.isNull() ? kindIcon(row.kind) : row.thumbnail;
}
