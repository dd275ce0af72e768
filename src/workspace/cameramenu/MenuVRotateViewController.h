#pragma once
// Owns the rotate pop-over of one opening: the list of orientations. Main thread only.
#include <QListWidget>

#include "workspace/cameramenu/ChoiceListViewController.h"

// Turns the main camera's picture by 0, 90, 180 or 270 degrees, flips or mirrors it.
class MenuVRotateViewController : public ChoiceListViewController {
 public:
  explicit MenuVRotateViewController(QWidget* parent = nullptr);

  QListWidget* const& TableView_Rotate = table_;
  const std::vector<std::string>& arrayRotateItems = items_;
};

// The user's pick of orientation n (0 upright, 1 90°, 2 180°, 3 270° clockwise, 4 flip, 5
// mirror): a camera that rotates itself is commanded and the index stored; the cameras turned
// in software only get the index stored; any other camera ignores it.
void chooseRotate(long n);
