#pragma once
#include <QAbstractListModel>

// The output table's rows: one per entry of the shared output list, read at each reload.
class OutputTableModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // Takes the list as it is now; the table then asks for the rows again.
  void reloadData();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Row {
    QString title;
    QString path;
    bool isMovie = false;
  };
  std::vector<Row> rows_;
};
