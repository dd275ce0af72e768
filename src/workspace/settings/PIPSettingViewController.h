#pragma once
// Owns the PIP pane's controls, the pop-ups' shown indices and its observers; everything here
// runs on the main thread. The PIP camera and format choices live in GlobalVar for the running
// process; the merge settings in GlobalVar's working copies, mirror and tree.
#include <QWidget>
#include <cstdint>

#include "platform/foundation/NotificationCenter.h"

class KWZRAnswerButton;
class QComboBox;
class QLabel;
class QRadioButton;

// The PIP tab: the PIP camera and its format, which the main view applies at once, and whether
// and where snapshots and recordings merge the PIP picture.
class PIPSettingViewController : public QWidget {
  Q_OBJECT
 public:
  explicit PIPSettingViewController(QWidget* parent = nullptr);

  void viewDidLoad();

  std::int64_t nCurrentSelected_PIP = -1;
  std::int64_t nCurrentSelected_Resolution = 0;
  QLabel* Label_Device = nullptr;
  QComboBox* PopUpButton_PIP = nullptr;
  QLabel* Label_Resolution = nullptr;
  QComboBox* PopUpButton_Resolution = nullptr;
  QRadioButton* RadioButton_CaptureWithoutMerge = nullptr;
  QRadioButton* RadioButton_CaptureWithMerge = nullptr;
  QLabel* Label_MainCamera = nullptr;
  KWZRAnswerButton* Button_PIPPos_UpperLeft = nullptr;
  KWZRAnswerButton* Button_PIPPos_BottomLeft = nullptr;
  KWZRAnswerButton* Button_PIPPos_UpperRight = nullptr;
  KWZRAnswerButton* Button_PIPPos_BottomRight = nullptr;

  void myPopUpButton_PIP();
  void myPopUpButton_Resolution();
  void notify_Update_PIPResolutionContent();
  void update_PIPResolutionContent();
  void RadioButton_CaptureWithoutMerge_click();
  void RadioButton_CaptureWithMerge_click();
  void Button_PIPPos_BottomLeft_click();
  void Button_PIPPos_UpperLeft_click();
  void Button_PIPPos_UpperRight_click();
  void Button_PIPPos_BottomRight_click();
  void updateButton_PIPPos_Status();
  void notify_SetPIPSettingsToDefault();
  void updateUI_SetPIPSettingsToDefault();

 private:
  void storeCorner(const char* corner);
  void fillResolutionPopUp();
  // Removed with the pane, so nothing reaches a pane that is gone.
  platform::ObserverSet observers_;
};
