/*
 * Lists the capture formats of the main camera and makes the picked one current. Opening reads the
 * formats and the current index from GlobalVar; a pick goes from the table's signal through
 * tableViewSelectionDidChange to chooseVideoFormat, which updates that state and posts the event
 * for the capture side. List rows and format indexes are the same numbers.
 */
#include "workspace/cameramenu/MenuVResViewController.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "camera/devices/MyVideoFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/GlobalVar.h"
#include "workspace/cameramenu/MenuButtonLook.h"

void chooseVideoFormat(long n) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const long current = g.indexOfSelectedVideoFormat_Visualizer;
  platform::systemLog(platform::format("<* Selected: %ld, Before: %ld", n, current));
  if (n == current) return;
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  // The list was filled at opening and the formats are read again here, so the row is checked
  // against the present size: with 5 formats, 0 to 4 pass.
  if (n < 0 || n >= long(formats.size())) return;
  // Index and format are stored as a pair before the event, so an observer reads the new values.
  g.indexOfSelectedVideoFormat_Visualizer = n;
  g.mySelectedVideoFormat_Visualizer = formats[n];
  platform::NotificationCenter::defaultCenter().post("event_ChangeDeviceFormat_Visualizer");
}

MenuVResViewController::MenuVResViewController(QWidget* parent) : QWidget(parent) {
  applyMenuViewLook(this);
  auto* layout = new QVBoxLayout(this);
  TableView_Format = new QListWidget;
  TableView_Format->setSelectionMode(QAbstractItemView::SingleSelection);
  TableView_Format->setMinimumSize(320, 260);
  layout->addWidget(TableView_Format);
  connect(TableView_Format, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
  viewDidLoad();
}

void MenuVResViewController::viewDidLoad() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  const long current = g.indexOfSelectedVideoFormat_Visualizer;
  // Showing the current format at opening is not a choice of the user's.
  const QSignalBlocker block(TableView_Format);
  TableView_Format->clear();
  for (const auto& format : formats) TableView_Format->addItem(QString::fromStdString(format->strDisplayDescription));
  // An index of -1 or one past the end leaves the list without a selected row.
  if (current >= 0 && current < long(formats.size())) {
    TableView_Format->setCurrentRow(int(current), QItemSelectionModel::ClearAndSelect);
    TableView_Format->scrollToItem(TableView_Format->item(int(current)));
  }
}

void MenuVResViewController::viewWillDisappear() {
  platform::NotificationCenter::defaultCenter().post("event_SetButtonResolutionStatus_Normal");
}

void MenuVResViewController::tableViewSelectionDidChange() {
  const QList<QListWidgetItem*> selected = TableView_Format->selectedItems();
  if (selected.size() != 1) return;
  chooseVideoFormat(TableView_Format->row(selected.front()));
}
