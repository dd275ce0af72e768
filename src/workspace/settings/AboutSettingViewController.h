#pragma once
// Owns the About pane's labels; everything here runs on the main thread. It reads the
// application's information and the main camera from GlobalVar and changes nothing.
#include <QWidget>
#include <string>

class QLabel;

// The About tab: the application's name, version and copyright, and rows about the main
// camera placed by its feature flags each time the pane is about to be shown.
class AboutSettingViewController : public QWidget {
  Q_OBJECT
 public:
  explicit AboutSettingViewController(QWidget* parent = nullptr);

  void viewDidLoad();
  void viewWillAppear();

  QLabel* Label_AppName = nullptr;
  QLabel* Label_AppVersion = nullptr;
  QLabel* Label_AppCopyright = nullptr;
  QLabel* Label_DeviceName = nullptr;
  QLabel* TextField_DeviceName = nullptr;
  QLabel* Label_DeviceID = nullptr;
  QLabel* TextField_DeviceID = nullptr;
  QLabel* Label_SerialNumber = nullptr;
  QLabel* TextField_SerialNumber = nullptr;
  QLabel* Label_Resolution = nullptr;
  QLabel* TextField_Resolution = nullptr;
  QLabel* Label_FirmwareVersion = nullptr;
  QLabel* TextField_FirmwareVersion = nullptr;
  QLabel* Label_PowerLineFrequency = nullptr;
  QLabel* TextField_PowerLineFrequency = nullptr;

  void updateComponentsPosition_Value();
  static std::string findMaxResolution();

 protected:
  void showEvent(QShowEvent* event) override;
};
