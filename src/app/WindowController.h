#pragma once
#include <QMainWindow>

// A window holding one content view controller.
class WindowController : public QMainWindow {
  Q_OBJECT
 public:
  explicit WindowController(QWidget* parent = nullptr);
  // Titles the window with the localized "App_Title".
  virtual void windowDidLoad();
};
