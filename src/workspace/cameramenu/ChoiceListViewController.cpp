/*
 * Builds a one-column list from entry keys and passes the row the user selects to a callback. The
 * constructor makes the table, connects its selection signal and then calls viewDidLoad, which
 * fills the list and marks the row that storedRow_ returns. Later selections go through
 * tableViewSelectionDidChange to choice_. Closing posts the notification named by the creator, on
 * which an opener can reset its button.
 */
#include "workspace/cameramenu/ChoiceListViewController.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "workspace/cameramenu/MenuButtonLook.h"

ChoiceListViewController::ChoiceListViewController(std::vector<std::string> entryKeys, std::function<long()> storedRow,
                                                   std::function<void(long)> choice, std::string closingNotification,
                                                   QWidget* parent)
    : QWidget(parent),
      entryKeys_(std::move(entryKeys)),
      storedRow_(std::move(storedRow)),
      choice_(std::move(choice)),
      closingNotification_(std::move(closingNotification)) {
  applyMenuViewLook(this);
  auto* layout = new QVBoxLayout(this);
  table_ = new QListWidget;
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setFixedWidth(160);
  // The height grows with the entry count: with a font height of 16, four entries give 4 * (16 +
  // 10) + 6 = 110.
  table_->setFixedHeight(int(entryKeys_.size()) * (table_->fontMetrics().height() + 10) + 6);
  layout->addWidget(table_);
  connect(table_, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
  viewDidLoad();
}

void ChoiceListViewController::viewDidLoad() {
  items_.clear();
  for (const std::string& key : entryKeys_) items_.push_back(platform::localizedString(key));
  // Showing the stored choice at opening is not a choice of the user's.
  const QSignalBlocker block(table_);
  table_->clear();
  for (const std::string& item : items_) table_->addItem(QString::fromStdString(item));
  const long row = storedRow_();
  // A stored row outside the list leaves nothing selected.
  if (row >= 0 && row < long(items_.size())) table_->setCurrentRow(int(row), QItemSelectionModel::ClearAndSelect);
}

void ChoiceListViewController::viewWillDisappear() {
  platform::NotificationCenter::defaultCenter().post(closingNotification_);
}

void ChoiceListViewController::tableViewSelectionDidChange() {
  const QList<QListWidgetItem*> selected = table_->selectedItems();
  // A cleared selection reports no row, so choice_ is not called.
  if (selected.size() != 1) return;
  choice_(table_->row(selected.front()));
}
