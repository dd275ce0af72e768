/*
 * Ties the output panel's widgets to the file list shared through GlobalVar and to the desktop's
 * open, trash and properties services. A scan fills the shared list and reloadTable then makes the
 * model show it; the actions go the other way, using the selected row numbers as indexes into that
 * list. Thumbnail requests leave the model for a background queue and come back with the
 * generation and row they were made for. initializeUI_View_RSide has to run before anything that
 * reads the selection, because the table has no selection model until it is given its model.
 */
#include "workspace/browser/OutputBrowserController.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <algorithm>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/OpenPanel.h"
#include "platform/ui/PushTransition.h"
#include "platform/ui/Workspace.h"
#include "state/GlobalVar.h"
#include "state/OutputFolder.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/browser/DeleteConfirmation.h"
#include "workspace/browser/OpenFailureNotice.h"
#include "workspace/output/FindMyOutput.h"
#include "workspace/output/OutputTableModel.h"

namespace {

QString localized(const char* key) { return QString::fromStdString(platform::localizedString(key)); }

// Creates the list on first use. Callers fetch it through here each time instead of keeping a
// pointer, so a list replaced in GlobalVar is picked up.
std::shared_ptr<FindMyOutput> sharedOutput() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (!g.myOutput.get()) g.myOutput = std::make_shared<FindMyOutput>();
  return g.myOutput.get();
}

}  // namespace

// The outlets are copied, but the widgets behind them must outlive this controller, whose
// destructor still touches the table. thumbnails_ is declared last and so destroyed first, while
// the members its delivery uses still exist.
OutputBrowserController::OutputBrowserController(const Outlets& outlets)
    : outlets_(outlets),
      model_(new OutputTableModel(outlets.TableView_Output)),
      menu_(std::make_unique<QMenu>()),
      thumbnails_([this](int generation, int row, const QImage& image) { model_->setThumbnail(generation, row, image); }) {
  model_->onThumbnailWanted = [this](int generation, int row, const std::string& path, OutputFileKind kind) {
    QTableView* table = outlets_.TableView_Output;
    // Decoded at the size the table shows, in device pixels.
    const QSize shown = table->iconSize() * table->devicePixelRatioF();
    // Every kind but Movie is decoded as a picture. Icons of 64 by 48 on a screen with a ratio of
    // 2 are requested at 128 by 96.
    thumbnails_.request(generation, row, path,
                        kind == OutputFileKind::Movie ? platform::ThumbnailKind::Movie : platform::ThumbnailKind::Picture,
                        shown);
  };
}

OutputBrowserController::~OutputBrowserController() {
  // The model, a child of the table, may outlive this controller by a moment.
  model_->onThumbnailWanted = nullptr;
  if (outlets_.TableView_Output) outlets_.TableView_Output->viewport()->removeEventFilter(this);
}

void OutputBrowserController::initializeUI_View_RSide() {
  outlets_.Button_Output->setCanSelected(false);
  outlets_.Button_Output->setHasBorder(true);
  outlets_.Button_Open->setCanSelected(false);
  outlets_.Button_Open->setHasBorder(true);
  outlets_.Button_RSide_ArrowLeft->setCanSelected(false);
  outlets_.Button_RSide_ArrowLeft->setHasBorder(false);
  outlets_.Button_RSide_ArrowRight->setCanSelected(false);
  outlets_.Button_RSide_ArrowRight->setHasBorder(false);
  outlets_.Button_Output->setTitle(localized("Output"));
  outlets_.Button_Open->setTitle(localized("Open"));
  outlets_.Button_Output->setAction([this] { Button_Output_click(); });
  outlets_.Button_Open->setAction([this] { Button_Open_click(); });
  outlets_.Button_RSide_ArrowLeft->setAction([this] { Button_RSide_ArrowLeft_click(); });
  outlets_.Button_RSide_ArrowRight->setAction([this] { Button_RSide_ArrowRight_click(); });

  // The arrows mirror the panel: ArrowLeft is visible while it is hidden and opens it, ArrowRight
  // is visible while it is open and closes it. This first state is set without a transition.
  outlets_.View_RSide->hide();
  outlets_.Button_RSide_ArrowLeft->show();
  outlets_.Button_RSide_ArrowRight->hide();

  QTableView* table = outlets_.TableView_Output;
  table->setModel(model_);
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { rightClickAt(at); });
  connect(table, &QAbstractItemView::doubleClicked, this, [this] { funcTableView_Output_doubleClick(); });
  // An item view receives its mouse events on the viewport, so a filter on the table itself would
  // miss the right press.
  table->viewport()->installEventFilter(this);
  reloadTable();
}

void OutputBrowserController::reloadTable() {
  // Waiting requests belong to the listing being replaced. Cancelling after the reload would also
  // drop those made for the new one. A thumbnail already being decoded still arrives, and its
  // generation tells it apart.
  thumbnails_.cancelPending();
  model_->reloadData();
}

// The order matters: the reload shows what the scan found, and the scroll counts the rows the
// reload produced.
void OutputBrowserController::update_TableView_Output() {
  sharedOutput()->findFilesIn(GlobalVar::sharedInstance().stringOfPath_Output.get());
  reloadTable();
  funcTableView_Output_Scroll2Bottom();
}

void OutputBrowserController::funcTableView_Output_Scroll2Bottom() {
  const int count = model_->rowCount();
  if (count == 0) return;
  QTableView* table = outlets_.TableView_Output;
  const QModelIndex last = model_->index(count - 1);
  // Rows selects the full width, which selectedRows depends on: the selection model reports a row
  // there only when all its columns are selected.
  table->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table->scrollTo(last);
}

void OutputBrowserController::notify_Update_GeneralSetting_Output() { reloadTable(); }

std::vector<int> OutputBrowserController::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : outlets_.TableView_Output->selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model need not report rows in table order; 4, 1, 2 becomes 1, 2, 4, so names
  // appear in messages as they do in the list.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void OutputBrowserController::openSelectedFiles() {
  const FindMyOutput::List list = sharedOutput()->arrayOutputPathFile.get();
  std::vector<std::string> failedTitles, failedPaths;
  for (int row : selectedRows()) {
    // The shared list may have become shorter than what the table still shows; with 3 files, row 3
    // is skipped.
    if (row >= static_cast<int>(list.size())) continue;
    const OutputPathFile& file = *list[static_cast<size_t>(row)];
    if (platform::Workspace::openURL(file.fileWithPath)) continue;
    failedTitles.push_back(file.title);
    failedPaths.push_back(file.fileWithPath);
  }
  // Failures are gathered so that several files give one alert; when all opened, the empty titles
  // make this call do nothing.
  tellOpenFailure(OpenFailure::Open, failedTitles, failedPaths, outlets_.View_RSide->window());
}

void OutputBrowserController::funcTableView_Output_doubleClick() { openSelectedFiles(); }

void OutputBrowserController::tableView_Output_RightClick_Open() { openSelectedFiles(); }

void OutputBrowserController::Button_Open_click() {
  const std::string folder = GlobalVar::sharedInstance().stringOfPath_Output.get();
  if (!platform::Workspace::openURL(folder)) tellOpenFailure(OpenFailure::Folder, {folder}, {folder}, outlets_.View_RSide->window());
}

void OutputBrowserController::Button_Output_click() {
  platform::OpenPanel panel;
  panel.canChooseFiles = false;
  panel.canChooseDirectories = true;
  panel.allowsMultipleSelection = false;
  panel.canCreateDirectories = true;
  panel.directoryURL = GlobalVar::sharedInstance().stringOfPath_Output.get();
  // Cancelling leaves the folder, the stored setting and the table as they were.
  if (panel.runModal(outlets_.View_RSide->window()) != platform::OpenPanel::kOK) return;
  const std::string folder = panel.paths().front();
  // The value in use, the stored setting and the scan must all get the same folder. Unlike
  // update_TableView_Output, this does not move the selection to the last row.
  GlobalVar::sharedInstance().stringOfPath_Output = folder;
  storeOutputFolder(folder);
  sharedOutput()->findFilesIn(folder);
  reloadTable();
}

void OutputBrowserController::Button_RSide_ArrowLeft_click() {
  display_View_RSide();
  outlets_.Button_RSide_ArrowLeft->hide();
  outlets_.Button_RSide_ArrowRight->show();
}

void OutputBrowserController::Button_RSide_ArrowRight_click() {
  hidden_View_RSide();
  outlets_.Button_RSide_ArrowLeft->show();
  outlets_.Button_RSide_ArrowRight->hide();
}

// Changes the panel alone; the arrows are swapped by the click handlers, so a direct call leaves
// them as they are.
void OutputBrowserController::display_View_RSide() {
  platform::setHiddenWithPushTransition(outlets_.View_RSide, false, platform::PushFrom::Right, 0.1);
}

void OutputBrowserController::hidden_View_RSide() {
  platform::setHiddenWithPushTransition(outlets_.View_RSide, true, platform::PushFrom::Left, 0.1);
}

void OutputBrowserController::rightClickAt(QPoint viewportPoint) {
  // Outside the rows indexAt gives an invalid index, whose row is -1; the menu then stays empty
  // and is not shown.
  clickedRow_ = outlets_.TableView_Output->indexAt(viewportPoint).row();
  menuNeedsUpdate(menu_.get());
  // popup returns at once, so the menu has to live on as a member.
  if (!menu_->isEmpty()) menu_->popup(outlets_.TableView_Output->viewport()->mapToGlobal(viewportPoint));
}

void OutputBrowserController::menuNeedsUpdate(QMenu* menu) {
  if (menu != menu_.get()) return;
  menu->clear();
  // The actions work on the whole selection, not on the clicked row. With rows 1 and 2 selected, a
  // click on row 2 offers the menu, while one on row 5 leaves it empty.
  if (clickedRow_ < 0 || !outlets_.TableView_Output->selectionModel()->isRowSelected(clickedRow_, {})) return;
  menu->addAction(localized("Open"), this, [this] { tableView_Output_RightClick_Open(); });
  menu->addAction(localized("Delete"), this, [this] { tableView_Output_RightClick_Delete(); });
  menu->addSeparator();
  menu->addAction(localized("Properties"), this, [this] { tableView_Output_RightClick_Properties(); });
}

void OutputBrowserController::tableView_Output_RightClick_Delete() {
  const std::vector<int> rows = selectedRows();
  const FindMyOutput::List list = sharedOutput()->arrayOutputPathFile.get();
  // Titles and paths are collected before the question is asked, so the files moved are the ones
  // selected then, even if the listing changes while the alert is up.
  std::vector<std::string> titles;
  std::vector<std::string> paths;
  for (int row : rows) {
    if (row >= static_cast<int>(list.size())) continue;
    titles.push_back(list[static_cast<size_t>(row)]->title);
    paths.push_back(list[static_cast<size_t>(row)]->fileWithPath);
  }
  if (titles.empty()) return;

  const DeleteConfirmation texts = deleteConfirmationFor(titles);
  platform::Alert alert;
  alert.alertStyle = platform::Alert::Style::Critical;
  // OK must be added first: the test below takes the first button as consent, so swapping the two
  // would make Cancel delete.
  alert.addButtonWithTitle(localized("OK"));
  alert.addButtonWithTitle(localized("Cancel"));
  alert.messageText = QString::fromStdString(texts.messageText);
  alert.informativeText = QString::fromStdString(texts.informativeText);
  if (alert.runModal(outlets_.View_RSide->window()) != platform::Alert::kFirstButtonReturn) return;

  // A file that cannot be moved stays, and the rescan below shows it still listed.
  for (const std::string& path : paths) platform::Workspace::trashItem(path);
  update_TableView_Output();
}

void OutputBrowserController::tableView_Output_RightClick_Properties() {
  const FindMyOutput::List list = sharedOutput()->arrayOutputPathFile.get();
  for (int row : selectedRows()) {
    if (row >= static_cast<int>(list.size())) continue;
    const OutputPathFile& file = *list[static_cast<size_t>(row)];
    // The answer comes on a later turn, when the browser may be gone; the window may be too.
    QPointer<QWidget> window = outlets_.View_RSide->window();
    // The callback holds copies of the title and path and does not capture this, since the list
    // taken above is gone by then. If the window has been destroyed, the alert gets a null parent.
    platform::Workspace::showItemProperties(file.fileWithPath, [title = file.title, path = file.fileWithPath, window] {
      tellOpenFailure(OpenFailure::Properties, {title}, {path}, window);
    });
  }
}

bool OutputBrowserController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      // Returning true keeps the event from the table. A quick second press arrives as a double
      // click, so that is held back too. The context menu request is a separate event and still
      // gets through.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
