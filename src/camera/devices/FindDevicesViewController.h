#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
namespace platform {
class SpinningIndicator;
}

// The device-search window: a spinner, a title and an explanation line, and Close. Its thread
// repeats the device detection until a supported camera is found or Close is pressed, then
// closes the window. Closing the window by other means (the window manager, the application
// quitting) ends the search as Close does; the thread never touches a window that has gone.
class FindDevicesViewController : public QWidget {
  Q_OBJECT
 public:
  explicit FindDevicesViewController(QWidget* parent = nullptr);

  // Prepares the window and starts the search thread; main thread.
  void viewDidLoad();
  // The search loop, on the thread started by viewDidLoad, with the window's connection type;
  // it closes the window at the end if it is still there.
  static void threadFunc_FindDevices(QPointer<FindDevicesViewController> window, std::int32_t connectionType);
  // Closes the window that holds this view; main thread.
  void closeFindDevices();
  // Ends the search after the pass that is running; main thread.
  void Button_Close_click();

  platform::SpinningIndicator* ProgressIndicator_FindDevices = nullptr;
  QLabel* TextField_FindDevices = nullptr;
  QLabel* TextField_FindDevicesDescription = nullptr;
  QPushButton* Button_Close = nullptr;
  // Read by viewDidLoad; the search thread gets a copy.
  std::int32_t nConnectionType = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool isClosingBySearch_ = false;
};
