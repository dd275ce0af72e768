#pragma once
// Owns the Recording pane's controls and its reset observer; everything here runs on the main
// thread. The settings it edits live in GlobalVar's working copies, mirror and tree.
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The Recording tab: output format, video quality, Enable Microphone and the microphone list,
// file-name prefix and naming. Every settings change is written to the settings file before
// its handler returns; the microphone choice is kept for the running process only.
class RecordingSettingViewController : public QWidget {
  Q_OBJECT
 public:
  explicit RecordingSettingViewController(QWidget* parent = nullptr);

  void viewDidLoad();

  QLabel* Label_OutputFormat = nullptr;
  QComboBox* PopUpButton_OutputFormat = nullptr;
  QLabel* Label_VideoQuality = nullptr;
  QComboBox* PopUpButton_VideoQuality = nullptr;
  QCheckBox* CheckBox_EnableMicrophone = nullptr;
  QComboBox* PopUpButton_Microphone = nullptr;
  QLabel* Label_FileNameSettings = nullptr;
  QLabel* Label_Prefix = nullptr;
  QLineEdit* TextField_Prefix = nullptr;
  QLabel* Label_NamedBy = nullptr;
  QComboBox* PopUpButton_NamedBy = nullptr;

  void myPopUpButton_OutputFormat();
  void myPopUpButton_VideoQuality();
  void myPopUpButton_NamedBy();
  void CheckBox_EnableMic_click();
  void myPopUpButton_Microphone();
  // A text change of the prefix field (each keystroke, paste or deletion).
  void controlTextDidChange();
  void notify_SetRecordingSettingsToDefault();
  void updateUI_SetRecordingSettingsToDefault();

 private:
  // Removed with the pane, so a reset never reaches a pane that is gone.
  platform::ObserverSet observers_;
};
