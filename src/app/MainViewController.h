#pragma once
#include <QWidget>

// The main window's content. One class whose members belong to every subsystem; each
// subsystem defines its members in its own folder.
class MainViewController : public QWidget {
  Q_OBJECT
 public:
  explicit MainViewController(QWidget* parent = nullptr);

  // Start-up of the main view, on the main thread, while the start-up segue waits.
  void viewDidLoad();

  // Copies the settings tree into the GlobalVar mirror.
  void getSettingsPlist_ToGlobalVar();
};
