#pragma once
// Owns the lamp pop-over of one opening: the list of lamp levels. Main thread only.
#include <QListWidget>

#include "workspace/cameramenu/ChoiceListViewController.h"

// Switches the main camera's lamp off or to one of three levels.
class MenuVLampViewController : public ChoiceListViewController {
 public:
  explicit MenuVLampViewController(QWidget* parent = nullptr);

  QListWidget* const& TableView_Lamp = table_;
  const std::vector<std::string>& arrayLampItems = items_;
};

// The user's pick of lamp level n (0 off, 1 to 3): sent to a camera that takes the vendor lamp
// command and then stored; any other camera ignores it and nothing is stored.
void chooseLamp(long n);
