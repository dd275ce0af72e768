#pragma once
// Owns the Snapshot pane's controls and its reset observer; everything here runs on the main
// thread. The settings it edits live in GlobalVar's working copies, mirror and tree.
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The Snapshot tab: output format, quality, annotations, file-name prefix and naming. Every
// change is written to the settings file before its handler returns.
class SnapshotSettingViewController : public QWidget {
  Q_OBJECT
 public:
  explicit SnapshotSettingViewController(QWidget* parent = nullptr);

  void viewDidLoad();

  QLabel* Label_OutputFormat = nullptr;
  QComboBox* PopUpButton_OutputFormat = nullptr;
  QLabel* Label_Quality = nullptr;
  QComboBox* PopUpButton_Quality = nullptr;
  QRadioButton* RadioButton_CaptureWithAnnotations = nullptr;
  QRadioButton* RadioButton_CaptureWithoutAnnotations = nullptr;
  QLabel* Label_FileNameSettings = nullptr;
  QLabel* Label_Prefix = nullptr;
  QLineEdit* TextField_Prefix = nullptr;
  QLabel* Label_NamedBy = nullptr;
  QComboBox* PopUpButton_NamedBy = nullptr;

  void myPopUpButton_OutputFormat();
  void myPopUpButton_Quality();
  void myPopUpButton_NamedBy();
  void RadioButton_CaptureWithAnnotations_click();
  void RadioButton_CaptureWithoutAnnotations_click();
  // A text change of the prefix field (each keystroke, paste or deletion).
  void controlTextDidChange();
  void notify_SetSnapshotSettingsToDefault();
  void updateUI_SetSanapshotSettingsToDefault();

 private:
  // Removed with the pane, so a reset never reaches a pane that is gone.
  platform::ObserverSet observers_;
};
