#pragma once
#include "app/WindowController.h"

class MainViewController;

// The main window; its content is the main view.
class MainWindowController : public WindowController {
  Q_OBJECT
 public:
  MainWindowController();
  MainViewController* contentViewController() const { return content_; }

 private:
  MainViewController* content_;
};
