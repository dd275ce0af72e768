#pragma once
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
namespace platform {
class SpinningIndicator;
}

// The device-search window: a spinner, a title and an explanation line, and Close. Its thread
// repeats the device detection until a supported camera is found or Close is pressed, then
// closes the window. The window closes only that way (the user cannot close it otherwise), so
// it outlives its thread's last use of it.
class FindDevicesViewController : public QWidget {
  Q_OBJECT
 public:
  explicit FindDevicesViewController(QWidget* parent = nullptr);

  // Prepares the window and starts the search thread; main thread.
  void viewDidLoad();
  // The search loop, on the thread started by viewDidLoad.
  void threadFunc_FindDevices();
  // Closes the window that holds this view; main thread.
  void closeFindDevices();
  // Ends the search after the pass that is running; main thread.
  void Button_Close_click();

  platform::SpinningIndicator* ProgressIndicator_FindDevices = nullptr;
  QLabel* TextField_FindDevices = nullptr;
  QLabel* TextField_FindDevicesDescription = nullptr;
  QPushButton* Button_Close = nullptr;
  // Written once by viewDidLoad before the search thread starts; read by that thread.
  std::int32_t nConnectionType = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool isClosingBySearch_ = false;
};
