#pragma once
// Owns the General pane's controls, its reset observer and the folder panel it asks; everything
// here runs on the main thread. The output folder lives in GlobalVar and the user defaults, the
// switches in GlobalVar's working copies, mirror and tree.
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/OpenPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The General tab: the output folder, Show Tooltip, Enable PTZ View and the list of supported
// cameras found.
class GeneralSettingViewController : public QWidget {
  Q_OBJECT
 public:
  // openPanel answers the folder question of Browse.
  explicit GeneralSettingViewController(platform::OpenPanelRunner openPanel, QWidget* parent = nullptr);

  void viewDidLoad();

  QLabel* Label_FileSavingLocation = nullptr;
  QLineEdit* TextField_Output = nullptr;
  QPushButton* Button_Browse = nullptr;
  QCheckBox* CheckBox_ShowTooltip = nullptr;
  QCheckBox* CheckBox_EnablePTZView = nullptr;
  QWidget* View_DeviceManager = nullptr;
  QLabel* Label_DeviceManager = nullptr;
  QTableWidget* TableView_DeviceManager = nullptr;

  void Button_Browse_click();
  void CheckBox_ShowTooltip_click();
  void notify_SetGeneralSettingsToDefault();
  void updateUI_SetGeneralSettingsToDefault();
  // Rows of the device-manager table: the supported cameras of the last search.
  int numberOfRowsInTableView() const;
  // Fills the table's cells from the camera list as it is now.
  void reloadDeviceManager();

 private:
  platform::OpenPanelRunner openPanel_;
  // Removed with the pane, so a reset never reaches a pane that is gone.
  platform::ObserverSet observers_;
};
