#pragma once
#include <QWidget>
#include <atomic>
#include <string>

// The start-up view: asks for camera and microphone access, lays out the folders, the daily
// log and the settings, then opens the main window from the "threadName_MainSegue" thread.
// Its window is never shown.
class ViewController : public QWidget {
  Q_OBJECT
 public:
  explicit ViewController(QWidget* parent = nullptr);

  void viewDidLoad();
  void requestPermissionToAccessCamera();
  void requestPermissionToAccessMicrophone();
  void generatePath_to_GlobalVar();
  static std::string funcGetCurrentDateStringForLogFile();
  void setupSettingsPlist();
  void threadFunc_MainSegue();
  void func_MainSegue();

  // Set when access is found or granted; nothing reads them.
  std::atomic<bool> isRequestPermissionCamera{false};
  std::atomic<bool> isRequestPermissionMicrophone{false};
};
