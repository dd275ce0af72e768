#pragma once
// Owns the output panel's behaviour: the table's model, its thumbnails and its context menu.
// Everything here lives on the main thread; only thumbnail decoding runs on a queue of its own.
#include <QObject>
#include <QPoint>
#include <memory>
#include <vector>

#include "workspace/browser/OutputThumbnails.h"

class KWZRAnswerButton;
class OutputTableModel;
class QMenu;
class QTableView;
class QWidget;

// The right panel: the list of the output folder's pictures and movies, oldest first, opened
// with a double click, and a context menu that opens, moves to the trash or shows the
// information of the selected files; the folder and open buttons; the panel's arrows.
class OutputBrowserController : public QObject {
 public:
  // The panel's widgets, owned by the main view's widget tree and borrowed here.
  struct Outlets {
    QWidget* View_RSide = nullptr;
    QTableView* TableView_Output = nullptr;
    KWZRAnswerButton* Button_Output = nullptr;
    KWZRAnswerButton* Button_Open = nullptr;
    KWZRAnswerButton* Button_RSide_ArrowLeft = nullptr;
    KWZRAnswerButton* Button_RSide_ArrowRight = nullptr;
  };

  explicit OutputBrowserController(const Outlets& outlets);
  ~OutputBrowserController() override;

  // Panel set-up: button looks and titles, the table's model, double click and context menu,
  // the panel hidden with its arrows to match.
  void initializeUI_View_RSide();

  // Rescans the output folder, reloads the table and selects and shows the newest file.
  void update_TableView_Output();
  // Selects the last row alone and scrolls it into view; nothing for an empty list.
  void funcTableView_Output_Scroll2Bottom();
  // The settings changed the output folder and rescanned it: the table follows.
  void notify_Update_GeneralSetting_Output();

  void funcTableView_Output_doubleClick();
  void Button_Output_click();
  void Button_Open_click();
  void Button_RSide_ArrowLeft_click();
  void Button_RSide_ArrowRight_click();
  void display_View_RSide();
  void hidden_View_RSide();

  // A right click at a point of the table's viewport: the menu is rebuilt for the row there and
  // shown unless it stayed empty.
  void rightClickAt(QPoint viewportPoint);
  // Fills the menu for the clicked row: Open, Delete and Properties when that row is selected,
  // nothing otherwise.
  void menuNeedsUpdate(QMenu* menu);
  void tableView_Output_RightClick_Open();
  void tableView_Output_RightClick_Delete();
  void tableView_Output_RightClick_Properties();

  OutputTableModel* tableModel_Output() const { return model_; }
  QMenu* menuTableView_Output_rightClick() const { return menu_.get(); }
  const OutputThumbnails& thumbnails() const { return thumbnails_; }

 protected:
  // Keeps a right press from changing the selection, so that the menu acts on the rows the
  // user selected before.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<int> selectedRows() const;
  void openSelectedFiles();
  void reloadTable();

  Outlets outlets_;
  OutputTableModel* model_;  // a child of the table
  std::unique_ptr<QMenu> menu_;
  // The row under the last right click; -1 outside the rows.
  int clickedRow_ = -1;
  OutputThumbnails thumbnails_;
};
