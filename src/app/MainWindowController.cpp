#include "app/MainWindowController.h"

#include "app/MainViewController.h"

MainWindowController::MainWindowController() : content_(new MainViewController(this)) {
  setCentralWidget(content_);
  resize(1280, 800);
  windowDidLoad();
  content_->viewDidLoad();
}
