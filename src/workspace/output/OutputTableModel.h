#pragma once
#include <QAbstractListModel>
#include <QIcon>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "workspace/browser/OutputFileKind.h"

// The output table's rows: one per entry of the shared output list, read at each reload.
// Main thread only.
class OutputTableModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // Called the first time a listed row is shown after a reload, to have its thumbnail made.
  std::function<void(int generation, int row, const std::string& path, OutputFileKind kind)> onThumbnailWanted;

  // Takes the list as it is now; the table then asks for the rows again. Thumbnails made for
  // the previous list are dropped.
  void reloadData();
  // Counts the reloads: a thumbnail made for an earlier one belongs to another list.
  int generation() const { return generation_; }
  // Shows the thumbnail in the row in place of its icon; a null image leaves the icon.
  void setThumbnail(int generation, int row, const QImage& image);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Row {
    QString title;
    std::string path;
    OutputFileKind kind = OutputFileKind::None;
    QIcon thumbnail;
    // Thumbnails are asked for lazily, as rows come into view (data is const).
    mutable bool thumbnailAsked = false;
  };
  // The "FilePicture" and "FileVideo" icons shown until a row has its thumbnail.
  const QIcon& kindIcon(OutputFileKind kind) const;
  mutable QIcon pictureIcon_;
  mutable QIcon movieIcon_;
  std::vector<Row> rows_;
  int generation_ = 0;
};
