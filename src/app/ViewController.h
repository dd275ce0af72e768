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
  // Takes the per-user lock before anything in Temp or the output folder is read, so that a copy
  // started beside a running one changes nothing. False when another copy holds it: the user is
  // told, and the program ends without touching anything. A lock that cannot be taken for any
  // other reason (no such file can be made, a file system without locks) keeps nobody from the
  // camera: the program runs, and says so once in the daily log. Recovery does not lean on this
  // lock: it locks each left movie before touching it, as the recording holds its own.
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

 private:
  // Why the one-copy lock could not be taken, for the daily log once it is open; empty when it
  // was. Main thread.
  std::string instanceLockFailure_;
};
