#pragma once
// Owns one list pop-over of one opening: a one-column list of fixed entries whose row is the
// value chosen. Main thread only.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

// Shows the entries with the stored row selected; each row the user selects is handed to the
// choice, the row shown at opening is not.
class ChoiceListViewController : public QWidget {
 public:
  ChoiceListViewController(std::vector<std::string> entryKeys, std::function<long()> storedRow,
                           std::function<void(long)> choice, std::string closingNotification, QWidget* parent = nullptr);

  void viewDidLoad();
  void viewWillAppear() {}
  void viewWillDisappear();
  void tableViewSelectionDidChange();

 protected:
  QListWidget* table_ = nullptr;
  std::vector<std::string> items_;

 private:
  const std::vector<std::string> entryKeys_;
  const std::function<long()> storedRow_;
  const std::function<void(long)> choice_;
  const std::string closingNotification_;
};
