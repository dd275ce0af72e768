#pragma once
// Owns the Export Log pane's controls, the listed log files, its reset observer and the save
// panel and alert it asks; everything here runs on the main thread. The log switch lives in
// GlobalVar's working copy, mirror and tree.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/SavePanel.h"
#include "workspace/output/OutputPathFile.h"

class KWZRAnswerButton;
class QCheckBox;
class QLabel;
class QTableWidget;

// The Export Log tab: log recording on or off, the log files of the "Log" folder with the size
// of the selected one, export of a log file to a place the user chooses, and deletion after a
// confirmation.
class ExportLogViewController : public QWidget {
  Q_OBJECT
 public:
  // savePanel answers where an export goes; alert answers the delete confirmation.
  ExportLogViewController(platform::SavePanelRunner savePanel, platform::AlertRunner alert, QWidget* parent = nullptr);

  void viewDidLoad();

  QCheckBox* CheckBox_EnableExportLogRecording = nullptr;
  QTableWidget* TableView_Log = nullptr;
  QLabel* TextField_LogSize = nullptr;
  KWZRAnswerButton* Button_Delete = nullptr;
  KWZRAnswerButton* Button_Export = nullptr;
  // The listed log files in table order.
  std::vector<OutputPathFile> arrayLogs;

  void CheckBox_EnableExportLogRecording_click();
  void Button_Export_click();
  void Button_Delete_click();
  void notify_SetExportLogSettingsToDefault();
  void updateUI_SetExportLogSettingsToDefault();
  void funcFindFilesIn(const std::string& folder);
  static void copyFileFrom(const std::string& source, const std::string& destination);
  static std::string funcGetCurrentDateStringForLog();
  int numberOfRowsInTableView() const { return static_cast<int>(arrayLogs.size()); }
  void tableViewSelectionDidChange();

 private:
  // Refills the table from arrayLogs.
  void reloadTable();
  // The entry of the table's selected row, or null when none is selected.
  const OutputPathFile* selectedEntry() const;

  platform::SavePanelRunner savePanel_;
  platform::AlertRunner alert_;
  // Removed with the pane, so a reset never reaches a pane that is gone.
  platform::ObserverSet observers_;
};
