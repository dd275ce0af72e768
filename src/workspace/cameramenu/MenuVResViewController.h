#pragma once
// Owns the resolution pop-over of one opening: the list of the main camera's capture formats.
// Main thread only.
#include <QWidget>

class QListWidget;

// Lists the main camera's capture formats and switches capture to the one the user picks.
// Made afresh at each opening; stays open after a pick.
class MenuVResViewController : public QWidget {
 public:
  explicit MenuVResViewController(QWidget* parent = nullptr);

  QListWidget* TableView_Format = nullptr;

  void viewDidLoad();
  void viewWillAppear() {}
  void viewWillDisappear();
  void tableViewSelectionDidChange();
};

// The user's pick of format n: the current format again changes nothing; another becomes the
// selected format and capture restarts with it.
void chooseVideoFormat(long n);
