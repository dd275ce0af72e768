#pragma once
// Owns the device pop-over of one opening: the camera list, the camera pop-up and the power-line
// choice. Main thread only.
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

// Picks the main camera among the detected cameras of the supported model and sets the main
// camera's power-line frequency. Made afresh at each opening; keeps nothing between openings.
class MenuVDevViewController : public QWidget {
 public:
  explicit MenuVDevViewController(QWidget* parent = nullptr);

  QListWidget* TableView_Device = nullptr;
  QComboBox* PopUpButton_Device = nullptr;
  QLabel* Label_PowerLineFrequency = nullptr;
  QRadioButton* RadioButton_50Hz = nullptr;
  QRadioButton* RadioButton_60Hz = nullptr;

  void viewDidLoad();
  void viewWillAppear() {}
  void viewWillDisappear();
  void PopUpButton_Device_click();
  void RadioButton_50Hz_click();
  void RadioButton_60Hz_click();
  void tableViewSelectionDidChange();
};

// The user's pick of candidate n as the main camera. The current camera again changes nothing
// but clears the changed flag; another camera becomes the main camera with its default-size
// format (or, lacking one, its last format) and capture is restarted with it.
void chooseMainCamera(long n);
