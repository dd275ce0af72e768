#pragma once
#include <QWidget>
#include <atomic>
#include <string>

// The start-up view: makes sure no other copy of the program runs for this user, asks for camera
// and microphone access, lays out the folders, the daily log and the settings, then opens the
// main window from the "threadName_MainSegue" thread. Its window is never shown.
class ViewController : public QWidget {
  Q_OBJECT
 public:
  explicit ViewController(QWidget* parent = nullptr);

  void viewDidLoad();
  // Takes the per-user lock before anything in Temp or the output folder is read, so that
  // recovery never takes the movie another copy is recording. False when another copy holds it:
  // the user is told, and the program ends without touching anything.
  bool takeTheOneRunningCopysLock();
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
