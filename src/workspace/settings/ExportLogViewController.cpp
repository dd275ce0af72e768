/*
 * Runs the log pane: a checkbox that turns log recording on, a table of the log files, and buttons
 * to export or delete the selected one. arrayLogs is the list behind the table, and a table row
 * number is an index into it, so a new scan by funcFindFilesIn has to be followed by reloadTable.
 * The selection then drives the buttons and the size text through tableViewSelectionDidChange. The
 * save panel and the alert are passed in as functions, and an unset one is not called.
 */
#include "workspace/settings/ExportLogViewController.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "state/TQUVCKitStringAdditions.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/settings/LogFileList.h"
#include "workspace/settings/LogSizeText.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {

using G = GlobalVar;

// A bordered push button that does not stay selected.
KWZRAnswerButton* makeActionButton(QWidget* parent) {
  auto* button = new KWZRAnswerButton(parent);
  // Border, text colour and corners are the same in all four states; the background alone shows
  // hovering and pressing.
  button->borderNormalWidth = button->borderHoverWidth = button->borderHighlightWidth = button->borderSelectedWidth = 1;
  button->borderNormalColor = button->borderHoverColor = button->borderHighlightColor = button->borderSelectedColor = QColor(128, 128, 128);
  button->backgroundNormalColor = QColor(240, 240, 240);
  button->backgroundHoverColor = QColor(225, 225, 225);
  button->backgroundHighlightColor = button->backgroundSelectedColor = QColor(200, 200, 200);
  button->normalColor = button->hoverColor = button->highlightColor = button->selectedColor = QColor(20, 20, 20);
  button->cornerNormalRadius = button->cornerHoverRadius = button->cornerHighlightRadius = button->cornerSelectedRadius = 4;
  return button;
}

std::uint64_t sizeOfFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw; a file that is gone or cannot be read counts
  // as 0 bytes.
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

ExportLogViewController::ExportLogViewController(platform::SavePanelRunner savePanel, platform::AlertRunner alert, QWidget* parent)
    : QWidget(parent), savePanel_(std::move(savePanel)), alert_(std::move(alert)) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  CheckBox_EnableExportLogRecording = new QCheckBox(this);
  TableView_Log = new QTableWidget(this);
  TableView_Log->setColumnCount(1);
  TableView_Log->horizontalHeader()->hide();
  TableView_Log->verticalHeader()->hide();
  TableView_Log->horizontalHeader()->setStretchLastSection(true);
  TableView_Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableView_Log->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, which is why export and delete work on a single entry.
  TableView_Log->setSelectionMode(QAbstractItemView::SingleSelection);
  TextField_LogSize = new QLabel(this);
  Button_Export = makeActionButton(this);
  Button_Delete = makeActionButton(this);

  placeInPane(CheckBox_EnableExportLogRecording, 40, 420, 400, 24);
  placeInPane(TableView_Log, 40, 70, 480, 335);
  placeInPane(TextField_LogSize, 40, 36, 480, 24);
  placeInPane(Button_Export, 540, 375, 120, 30);
  placeInPane(Button_Delete, 540, 335, 120, 30);

  // The clicked signal comes from the user and not from setChecked, so showing a stored or default
  // value does not write the setting back.
  connect(CheckBox_EnableExportLogRecording, &QCheckBox::clicked, this, [this] { CheckBox_EnableExportLogRecording_click(); });
  Button_Export->setAction([this] { Button_Export_click(); });
  Button_Delete->setAction([this] { Button_Delete_click(); });
}

// Call once, after construction: a second call would connect the selection handler and add the
// observer again.
void ExportLogViewController::viewDidLoad() {
  G& g = G::sharedInstance();
  for (KWZRAnswerButton* button : {Button_Export, Button_Delete}) {
    button->setCanSelected(false);
    button->setHasBorder(true);
  }
  Button_Export->setTitle(localizedText("Export"));
  Button_Delete->setTitle(localizedText("Delete"));
  CheckBox_EnableExportLogRecording->setText(localizedText("Enable log recording to file"));

  // The current setting is copied into strExportLogEnable first, because the checkbox is set from
  // that value.
  g.strExportLogEnable = g.strSettings_ExportLog_Current.get();
  CheckBox_EnableExportLogRecording->setChecked(platform::intValue(g.strExportLogEnable.get()) == 1);

  funcFindFilesIn(g.stringOfPath_SharedPublicLog);
  reloadTable();
  // Connected after the first fill, so the handler does not run while the table is being built.
  connect(TableView_Log, &QTableWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });

  // Nothing is selected yet: the same state that tableViewSelectionDidChange sets for an empty
  // selection.
  Button_Export->setEnabled(false);
  Button_Delete->setEnabled(false);
  TextField_LogSize->clear();

  observers_.add("event_SetExportLogSettingsToDefault",
                 [this](const platform::Notification&) { notify_SetExportLogSettingsToDefault(); });
}

// Replaces the whole list, so pointers from selectedEntry no longer hold after this call.
void ExportLogViewController::funcFindFilesIn(const std::string& folder) {
  arrayLogs = findLogFilesIn(folder);
  platform::systemLog(platform::format("FindFiles %d log files.", static_cast<int>(arrayLogs.size())));
}

void ExportLogViewController::reloadTable() {
  // The row count follows the list in both directions, and the table takes ownership of the new
  // items. Row n shows arrayLogs[n].
  TableView_Log->clearContents();
  TableView_Log->setRowCount(static_cast<int>(arrayLogs.size()));
  for (std::size_t row = 0; row < arrayLogs.size(); ++row)
    TableView_Log->setItem(static_cast<int>(row), 0, new QTableWidgetItem(QString::fromStdString(arrayLogs[row].title)));
}

// The result points into arrayLogs and is null without a selection or when the row lies beyond the
// list. Callers copy the entry before they open a dialog or scan again.
const OutputPathFile* ExportLogViewController::selectedEntry() const {
  const QModelIndexList rows = TableView_Log->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  const int row = rows.front().row();
  return row >= 0 && row < static_cast<int>(arrayLogs.size()) ? &arrayLogs[static_cast<std::size_t>(row)] : nullptr;
}

// Also called directly after an export or a delete, when the file's size or the list may have
// changed although no selection signal came.
void ExportLogViewController::tableViewSelectionDidChange() {
  QModelIndexList rows = TableView_Log->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    Button_Export->setEnabled(false);
    Button_Delete->setEnabled(false);
    TextField_LogSize->clear();
    return;
  }
  Button_Export->setEnabled(true);
  Button_Delete->setEnabled(true);
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) {
    // A row without an entry in the list is passed over, leaving the size text as it was.
    if (index.row() < 0 || index.row() >= static_cast<int>(arrayLogs.size())) continue;
    // The size is read from the disk each time, not remembered from the scan, since a log may
    // still be growing.
    const std::uint64_t size = sizeOfFile(arrayLogs[static_cast<std::size_t>(index.row())].fileWithPath);
    TextField_LogSize->setText(QString::fromStdString(logSizeText(platform::localizedString("Size", ""), size)));
  }
}

void ExportLogViewController::CheckBox_EnableExportLogRecording_click() {
  // The setting is stored as text, "1" for on and "0" for off; reading it back compares its
  // integer value with 1.
  storeSettingChange(SettingKey::ExportLog, &G::strExportLogEnable, CheckBox_EnableExportLogRecording->isChecked() ? "1" : "0");
}

void ExportLogViewController::notify_SetExportLogSettingsToDefault() {
  // The default has to be restored before the checkbox is updated, because the update reads
  // strExportLogEnable. The widget itself is touched on the main thread.
  restoreSettingsToDefault({{SettingKey::ExportLog, &G::strExportLogEnable}});
  platform::runOnMainSync([this] { updateUI_SetExportLogSettingsToDefault(); });
}

void ExportLogViewController::updateUI_SetExportLogSettingsToDefault() {
  CheckBox_EnableExportLogRecording->setChecked(platform::intValue(G::sharedInstance().strExportLogEnable.get()) == 1);
}

// Reads the whole source into memory before writing. If it cannot be read, the destination is left
// untouched.
void ExportLogViewController::copyFileFrom(const std::string& source, const std::string& destination) {
  const std::optional<std::string> bytes = platform::readFile(source);
  if (!bytes) return;
  platform::writeFileAtomically(destination, *bytes);
}

// Year, month and day without separators, in local time; Button_Delete_click adds ".txt" to get
// the name of today's log.
std::string ExportLogViewController::funcGetCurrentDateStringForLog() {
  return platform::formatCurrentLocalDate("yyyyMMdd");
}

void ExportLogViewController::Button_Export_click() {
  const OutputPathFile* selected = selectedEntry();
  if (!selected) return;
  // A copy, because the list may be replaced while the panel is open.
  const OutputPathFile entry = *selected;
  platform::SavePanelOptions options;
  options.canCreateDirectories = true;
  options.nameFieldStringValue = entry.title;
  // In the user's documents folder, as desktop save panels open: the folder the program was
  // started from means nothing to the user.
  options.directoryURL = platform::documentsFolder();
  // Over the settings window: on its own, the panel would go behind the full-screen main window
  // as soon as that is activated again.
  options.window = window();
  const platform::SavePanelAnswer answer = savePanel_ ? savePanel_(options) : platform::SavePanelAnswer{};
  // Cancelling, or an answer without a path, ends here before anything is logged or copied.
  if (answer.response != platform::ModalResponseOK || answer.path.empty()) return;
  // Logged before the copy, so if today's log is the one exported, the copy can already hold these
  // lines.
  WriteLogFile("  Export Log: OK click...\n");
  WriteLogFile(platform::format("    to:%s\n", answer.path.c_str()));
  copyFileFrom(entry.fileWithPath, answer.path);
  // The export's lines went into today's log: the size shown is read again.
  tableViewSelectionDidChange();
}

void ExportLogViewController::Button_Delete_click() {
  WriteLogFile("\nExport Log: Delete click...\n");
  const OutputPathFile* selected = selectedEntry();
  if (!selected) return;
  // A copy, because the scan at the end replaces the list this entry came from.
  const OutputPathFile entry = *selected;
  const std::string todaysName = funcGetCurrentDateStringForLog() + ".txt";

  platform::AlertRequest request;
  request.alertStyle = platform::AlertStyle::Critical;
  // The order matters: the first title answers as AlertFirstButtonReturn, the one value that lets
  // the delete go on.
  request.buttonTitles = {platform::localizedString("OK", ""), platform::localizedString("Cancel", "")};
  request.messageText = entry.title;
  request.informativeText = platform::localizedString("Are you sure you want to delete selected file", "");
  // Over the settings window, as the save panel is.
  request.window = window();
  // Without an alert function the answer counts as Cancel, so nothing is deleted unasked.
  const int answer = alert_ ? alert_(request) : platform::AlertSecondButtonReturn;
  if (answer != platform::AlertFirstButtonReturn) {
    WriteLogFile("  Export Log: Cancel click...\n");
    return;
  }

  WriteLogFile("  Export Log: OK click...\n");
  platform::removeFile(entry.fileWithPath);
  // Today's log comes back empty, so that recording goes on into it.
  if (TQUVCKitStringAdditions::containsString(entry.title, todaysName) && !platform::fileExists(entry.fileWithPath))
    platform::createEmptyFile(entry.fileWithPath);
  // Scan, table, then selection state, in this order: the table is built from the new list, and
  // the buttons and size must match whatever row is selected afterwards. If the selection stays on
  // the same row number, that row may now be another file.
  funcFindFilesIn(G::sharedInstance().stringOfPath_SharedPublicLog);
  reloadTable();
  tableViewSelectionDidChange();
}
