/*
 * Tests the output browser on a real table with real files: the listing, thumbnails, context menu,
 * deletion, opening and the panel's arrows. The fixture makes the output folder below the home
 * folder, builds the widgets, hands them to the controller and shows the window, because row
 * positions and drawing need a laid-out view. Alerts, the folder chooser and the opening of files
 * are answered by responders that record what they were asked, so no dialog waits for a user. File
 * dates are set by hand, since the list is ordered by them. Some results arrive later through the
 * event loop, and those tests wait for them with runEventLoopUntil.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/OpenPanel.h"
#include "platform/ui/Workspace.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/MediaFiles.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/browser/OutputBrowserController.h"
#include "workspace/output/OutputTableModel.h"

using namespace platform;

namespace {

// Dates a file or folder secondsAgo in the past.
void date(const QString& path, qint64 secondsAgo) {
  std::error_code error;
  std::filesystem::last_write_time(path.toStdString(),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo), error);
  // An ASSERT in a helper leaves only the helper; the test itself goes on, with the failure
  // recorded.
  ASSERT_FALSE(error) << error.message();
}

// Writes a file and dates it secondsAgo in the past.
void makeFile(const QString& path, qint64 secondsAgo, const QByteArray& content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  // Closed before it is dated, because content written out later would set the modification time
  // to now again.
  file.close();
  date(path, secondsAgo);
}

// The full path of a pointer. It has to be inside at the release for the action to be sent, and it
// leaves at the end so that no hover remains.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  // The action is sent on a later turn of the event loop.
  QApplication::processEvents();
}

// The desktop trash of the test's own data folder: "files" holds what was deleted and "info" a
// .trashinfo file for each entry.
QString trashFolder() { return QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

// One browser for each test, with an empty list and its panel shown. A test writes its files first
// and then calls update_TableView_Output to have them listed.
class OutputBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = QString::fromStdString(homeFolder()) + "/Visualizer";
    ASSERT_TRUE(QDir().mkpath(folder));
    GlobalVar& g = GlobalVar::sharedInstance();
    // The settings object is shared by the whole process, so the folder is set again for each
    // test; one of them chooses another.
    g.stringOfPath_Output = folder.toStdString();
    g.myOutput = nullptr;

    window.resize(320, 500);
    panel = new QWidget(&window);
    panel->setGeometry(0, 0, 320, 500);
    table = new QTableView(panel);
    // 300 pixels hold only a few rows with icons 36 high, so lists of 30 or more have to scroll.
    table->setGeometry(10, 60, 300, 300);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setIconSize(QSize(48, 36));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outputButton = new KWZRAnswerButton(panel);
    openButton = new KWZRAnswerButton(panel);
    arrowRight = new KWZRAnswerButton(panel);
    // A child of the window, not of the panel: it is the button that brings the panel back, so it
    // must stay visible when the panel is hidden.
    arrowLeft = new KWZRAnswerButton(&window);
    controller = std::make_unique<OutputBrowserController>(
        OutputBrowserController::Outlets{panel, table, outputButton, openButton, arrowLeft, arrowRight});
    controller->initializeUI_View_RSide();
    window.show();
    // The set-up leaves the panel hidden; this shows it, so that the table has visible rows to
    // click and draw.
    controller->Button_RSide_ArrowLeft_click();

    // Records the path and reports success instead of starting an application. Tests that need a
    // failure set their own opener.
    Workspace::setOpener([this](const std::string& path) {
      opened.push_back(path);
      return true;
    });
  }

  void TearDown() override {
    // The controller goes first, while the widgets it was given still exist. The responders are
    // cleared because they outlive the test and refer to its locals or to this fixture.
    controller.reset();
    Alert::setResponder(nullptr);
    OpenPanel::setResponder(nullptr);
    Workspace::setOpener(nullptr);
  }

  OutputTableModel* model() const { return controller->tableModel_Output(); }

  // The displayed names from top to bottom; a row whose file is gone gives an empty string.
  std::vector<QString> titles() const {
    std::vector<QString> out;
    for (int row = 0; row < model()->rowCount(); ++row) out.push_back(model()->index(row).data().toString());
    return out;
  }

  std::vector<int> selected() const {
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
    // The selection model gives rows in no promised order, so they are sorted to be compared.
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // Replaces the selection: it is cleared once and then each row is added as a whole. The
  // controller is not involved.
  void select(std::initializer_list<int> rows) {
    table->clearSelection();
    for (int row : rows)
      table->selectionModel()->select(model()->index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // In the viewport's coordinates, which the mouse events below use too; the row has to be
  // scrolled into view for the point to hit it.
  QPoint centreOf(int row) const { return table->visualRect(model()->index(row)).center(); }

  // Sent to the viewport, where an item view receives its mouse events, and handled before
  // sendEvent returns. The release names the right button but lists none as still held.
  void rightPress(int row) {
    QMouseEvent press(QEvent::MouseButtonPress, centreOf(row), table->viewport()->mapToGlobal(centreOf(row)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centreOf(row), table->viewport()->mapToGlobal(centreOf(row)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &release);
  }

  // What the window system sends after a right press.
  void contextMenuAt(int row) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(row), table->viewport()->mapToGlobal(centreOf(row)));
    QApplication::sendEvent(table->viewport(), &event);
  }

  // Finds an item by its exact text. The menu is filled when it is asked for, so this gives null
  // before a context menu event or when the row is not selected.
  QAction* menuItem(const QString& text) const {
    for (QAction* action : controller->menuTableView_Output_rightClick()->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  // Right click on a selected row, then the menu item.
  void chooseFromMenu(int row, const QString& item) {
    contextMenuAt(row);
    QAction* action = menuItem(item);
    ASSERT_NE(action, nullptr);
    // trigger() runs the action without a click on the menu, so the open menu has to be closed by
    // hand.
    controller->menuTableView_Output_rightClick()->hide();
    action->trigger();
  }

  QString folder;
  QWidget window;
  QWidget* panel = nullptr;
  QTableView* table = nullptr;
  KWZRAnswerButton* outputButton = nullptr;
  KWZRAnswerButton* openButton = nullptr;
  KWZRAnswerButton* arrowRight = nullptr;
  KWZRAnswerButton* arrowLeft = nullptr;
  // Works on the widgets above, which belong to window; TearDown ends it before they are deleted.
  std::unique_ptr<OutputBrowserController> controller;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(OutputBrowser, ListsPicturesAndMoviesDirectlyInTheFolderOldestFirst) {
  makeFile(folder + "/new.png", 10);
  makeFile(folder + "/old.mov", 300);
  // Listed although it ends in .txt, while notes.txt is not: the name counts as a picture's
  // because it contains .jpg. Upper case counts as well.
  makeFile(folder + "/a.jpg.txt", 200);
  makeFile(folder + "/UPPER.JPG", 100);
  makeFile(folder + "/notes.txt", 50);
  // A folder with a picture's name must not be listed, nor the picture inside it.
  ASSERT_TRUE(QDir().mkpath(folder + "/folder.jpg"));
  makeFile(folder + "/folder.jpg/inner.png", 5);
  // Dated after its file was written, since adding an entry changes a folder's modification time.
  date(folder + "/folder.jpg", 150);

  controller->update_TableView_Output();
  EXPECT_EQ(titles(), (std::vector<QString>{"old.mov", "a.jpg.txt", "UPPER.JPG", "new.png"}));

  // The order follows the dates, not the names or the order of writing.
  date(folder + "/old.mov", 1);
  controller->update_TableView_Output();
  EXPECT_EQ(titles(), (std::vector<QString>{"a.jpg.txt", "UPPER.JPG", "new.png", "old.mov"}));
}

TEST_F(OutputBrowser, TheRefreshSelectsTheLastRowAloneAndScrollsItIntoView) {
  // The dates run from 400 down to 361 seconds ago, so the row numbers match the numbers in the
  // names and snap_39 is last.
  for (int i = 0; i < 40; ++i) makeFile(folder + QString("/snap_%1.jpg").arg(i, 2, 10, QChar('0')), 400 - i);
  controller->update_TableView_Output();
  // The first refresh already went to the end; this and the selection of rows 0 and 2 undo it, so
  // that the second refresh has something to change.
  table->scrollToTop();
  select({0, 2});
  const QRect lastRow = table->visualRect(model()->index(39));
  ASSERT_FALSE(table->viewport()->rect().contains(lastRow)) << "the last row starts out of view";

  controller->update_TableView_Output();
  EXPECT_EQ(selected(), std::vector<int>{39});
  EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(model()->index(39))));
}

// The refresh normally selects the last row; without rows there is none, and it must not fail.
TEST_F(OutputBrowser, AnEmptyFolderListsNothingAndTheRefreshSelectsNothing) {
  controller->update_TableView_Output();
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_TRUE(selected().empty());
}

TEST_F(OutputBrowser, TheFolderButtonReloadsTheChosenFolderWithoutSelectingOrScrolling) {
  const QString other = QString::fromStdString(homeFolder()) + "/Other";
  ASSERT_TRUE(QDir().mkpath(other));
  for (int i = 0; i < 30; ++i) makeFile(other + QString("/m%1.mp4").arg(i), 100 - i);
  bool offeredFolders = false;
  std::string startedAt;
  OpenPanel::setResponder([&](const OpenPanel& panel) {
    // Exactly one folder may be chosen, no files, and a new one may be made in the chooser.
    offeredFolders = panel.canChooseDirectories && !panel.canChooseFiles && !panel.allowsMultipleSelection &&
                     panel.canCreateDirectories;
    startedAt = panel.directoryURL;
    return std::vector<std::string>{other.toStdString()};
  });
  click(outputButton);

  EXPECT_TRUE(offeredFolders);
  EXPECT_EQ(startedAt, folder.toStdString()) << "the chooser opens at the output folder";
  EXPECT_EQ(GlobalVar::sharedInstance().stringOfPath_Output.get(), other.toStdString());
  // The choice is also stored in the user defaults, beside the value used while running.
  EXPECT_EQ(UserDefaults::stringForKey("OutputPath"), other.toStdString());
  EXPECT_EQ(model()->rowCount(), 30);
  // Unlike update_TableView_Output, which selects the last row and scrolls to it, a change of
  // folder leaves the list at its top with nothing selected.
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(table->verticalScrollBar()->value(), 0);

  OpenPanel::setResponder([&](const OpenPanel& panel) {
    startedAt = panel.directoryURL;
    // An empty answer stands for Cancel.
    return std::vector<std::string>{};
  });
  click(outputButton);
  EXPECT_EQ(startedAt, other.toStdString()) << "at the output folder chosen before";
  EXPECT_EQ(GlobalVar::sharedInstance().stringOfPath_Output.get(), other.toStdString()) << "Cancel changes nothing";
}

TEST_F(OutputBrowser, ARightClickOnAnUnselectedRowShowsNoMenuAndLeavesTheSelection) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.jpg", 20);
  makeFile(folder + "/c.jpg", 10);
  controller->update_TableView_Output();
  select({0});

  // The press is sent apart from the context menu event to show that the table does not move the
  // selection to the row under the pointer, as an item view otherwise would.
  rightPress(1);
  EXPECT_EQ(selected(), std::vector<int>{0}) << "a right press selects nothing";
  contextMenuAt(1);
  // The menu is left without items, not merely kept hidden.
  EXPECT_TRUE(controller->menuTableView_Output_rightClick()->isEmpty());
  EXPECT_FALSE(controller->menuTableView_Output_rightClick()->isVisible());

  select({0, 2});
  // Row 2 belongs to the selection, so the menu opens for rows 0 and 2 together.
  contextMenuAt(2);
  QMenu* menu = controller->menuTableView_Output_rightClick();
  EXPECT_TRUE(menu->isVisible());
  std::vector<QString> items;
  for (QAction* action : menu->actions()) items.push_back(action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(items, (std::vector<QString>{"Open", "Delete", "-", "Properties"}));
  menu->hide();
}

TEST_F(OutputBrowser, DeletingOneFileAsksWithItsNameAndMovesItToTheTrash) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.mov", 20, "movie bytes");
  makeFile(folder + "/c.png", 10);
  controller->update_TableView_Output();
  select({1});
  std::vector<Alert> asked;
  // Keeps a copy of each alert and answers with the first button, OK.
  Alert::setResponder([&](const Alert& alert) {
    asked.push_back(alert);
    return Alert::kFirstButtonReturn;
  });

  chooseFromMenu(1, "Delete");

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].alertStyle, Alert::Style::Critical);
  EXPECT_EQ(asked[0].buttons(), (std::vector<QString>{"OK", "Cancel"}));
  EXPECT_EQ(asked[0].messageText, "b.mov");
  EXPECT_EQ(asked[0].informativeText, "Are you sure you want to delete selected file");
  EXPECT_FALSE(QFile::exists(folder + "/b.mov"));
  QFile trashed(trashFolder() + "/files/b.mov");
  ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
  // The content is compared to show that the file itself was moved.
  EXPECT_EQ(trashed.readAll(), "movie bytes");
  EXPECT_TRUE(QFile::exists(trashFolder() + "/info/b.mov.trashinfo"));
  EXPECT_EQ(titles(), (std::vector<QString>{"a.jpg", "c.png"}));
  // Two rows are left, so row 1 is c.png; the refresh after the delete chose it, not the selection
  // made before.
  EXPECT_EQ(selected(), std::vector<int>{1}) << "the refresh selects the newest file";
}

TEST_F(OutputBrowser, DeletingSeveralFilesAsksOnceAndMovesThemAllToTheTrash) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.mov", 20);
  makeFile(folder + "/c.png", 10);
  controller->update_TableView_Output();
  // Rows 0 and 2 leave out the middle file, which must survive.
  select({0, 2});
  std::vector<Alert> asked;
  Alert::setResponder([&](const Alert& alert) {
    asked.push_back(alert);
    return Alert::kFirstButtonReturn;
  });

  chooseFromMenu(0, "Delete");

  // One question covers the whole selection, however many files it holds.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].messageText, "Are you sure you want to delete selected files");
  EXPECT_EQ(asked[0].informativeText, "");
  EXPECT_TRUE(QFile::exists(trashFolder() + "/files/a.jpg"));
  EXPECT_TRUE(QFile::exists(trashFolder() + "/files/c.png"));
  EXPECT_TRUE(QFile::exists(trashFolder() + "/info/a.jpg.trashinfo"));
  EXPECT_EQ(titles(), std::vector<QString>{"b.mov"});
}

TEST_F(OutputBrowser, CancellingTheDeleteLeavesTheFilesAndTheSelection) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.jpg", 20);
  controller->update_TableView_Output();
  select({0, 1});
  // The second button is Cancel.
  Alert::setResponder([](const Alert&) { return Alert::kSecondButtonReturn; });

  chooseFromMenu(1, "Delete");

  EXPECT_TRUE(QFile::exists(folder + "/a.jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/b.jpg"));
  // The trash folder is not even created, which can be checked only while no file was deleted in
  // this data folder before.
  EXPECT_FALSE(QDir(trashFolder()).exists());
  // Both rows stay selected: a cancelled delete does not refresh the list, which would leave only
  // the last row selected.
  EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
}

TEST_F(OutputBrowser, AFileThatVanishedShowsAnEmptyRowUntilTheNextScan) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.jpg", 20);
  controller->update_TableView_Output();
  ASSERT_TRUE(QFile::remove(folder + "/a.jpg"));

  // The number of rows comes from the last scan, so the lost file still has its row; its data is
  // looked up when the row is asked for and is then invalid.
  EXPECT_EQ(model()->rowCount(), 2);
  EXPECT_FALSE(model()->index(0).data(Qt::DisplayRole).isValid());
  EXPECT_FALSE(model()->index(0).data(Qt::DecorationRole).isValid());
  EXPECT_EQ(model()->index(1).data(Qt::DisplayRole).toString(), "b.jpg");

  controller->update_TableView_Output();
  EXPECT_EQ(titles(), std::vector<QString>{"b.jpg"});
}

TEST_F(OutputBrowser, ThumbnailsReplaceTheIconsAndAFileThatDoesNotDecodeKeepsItsIcon) {
  // 150 rows by 200 columns. OpenCV orders channels blue, green, red, so this is pure green.
  cv::Mat green(150, 200, CV_8UC3, cv::Scalar(0, 255, 0));
  ASSERT_TRUE(cv::imwrite((folder + "/good.png").toStdString(), green));
  date(folder + "/good.png", 30);
  // Has a picture's name but content that cannot be decoded, the case in which the icon has to
  // stay.
  makeFile(folder + "/bad.jpg", 20, "\xFF\xD8\xFF not a picture");
  ASSERT_TRUE(makeTestMovie((folder + "/clip.mp4").toStdString(), "color=c=red:size=320x240:rate=10"));
  date(folder + "/clip.mp4", 10);
  controller->update_TableView_Output();
  ASSERT_EQ(titles(), (std::vector<QString>{"good.png", "bad.jpg", "clip.mp4"}));

  // Asking a row for its decoration also has its thumbnail made, so these first calls start the
  // work that is waited for below.
  auto decoration = [&](int row) { return model()->index(row).data(Qt::DecorationRole).value<QIcon>(); };
  // Copies of one QIcon share their cache key, so equal keys mean the same icon and a changed key
  // means that a thumbnail took its place.
  const qint64 pictureIcon = decoration(0).cacheKey();
  EXPECT_EQ(decoration(1).cacheKey(), pictureIcon) << "pictures show the picture icon first";
  EXPECT_NE(decoration(2).cacheKey(), pictureIcon) << "movies show the movie icon";
  const qint64 movieIcon = decoration(2).cacheKey();

  // The event loop has to run for the results to reach the model.
  ASSERT_TRUE(runEventLoopUntil([&] { return controller->thumbnails().idle(); }));
  EXPECT_EQ(decoration(1).cacheKey(), pictureIcon);
  ASSERT_NE(decoration(0).cacheKey(), pictureIcon);
  ASSERT_NE(decoration(2).cacheKey(), movieIcon);
  const QImage picture = decoration(0).pixmap(QSize(48, 36)).toImage();
  // PNG keeps colours exactly, so the centre is compared for equality.
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 255, 0));
  const QImage frame = decoration(2).pixmap(QSize(48, 36)).toImage();
  const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
  // A movie's compression shifts colours a little, so the red frame is checked with some room.
  EXPECT_GT(centre.red(), 230);
  EXPECT_LT(centre.green(), 30);
}

TEST_F(OutputBrowser, AThousandFilesListAtOnceAndOnlyTheRowsOnScreenAreDecoded) {
  // Very small pictures keep the writing of a thousand files short.
  const cv::Mat tiny(6, 8, CV_8UC3, cv::Scalar(0, 0, 255));
  for (int i = 0; i < 1000; ++i) {
    const QString path = folder + QString("/Snapshot_%1.png").arg(i, 4, 10, QChar('0'));
    ASSERT_TRUE(cv::imwrite(path.toStdString(), tiny));
    // From 2000 down to 1001 seconds ago, so Snapshot_0000 is the oldest and stands in row 0.
    date(path, 2000 - i);
  }
  controller->update_TableView_Output();
  ASSERT_EQ(model()->rowCount(), 1000);
  // The refresh scrolled to the last row; going back before the view is drawn makes the first rows
  // the ones on screen.
  table->scrollToTop();
  // The view draws its rows, as it does on screen.
  table->viewport()->grab();
  ASSERT_TRUE(runEventLoopUntil([&] { return controller->thumbnails().idle(); }));
  QApplication::processEvents();

  // Asking every row for its decoration here would have it decoded from now on; the rows
  // decoded so far show a picture of their own, the others share the icon.
  std::map<qint64, int> rowsPerDecoration;
  for (int row = 0; row < 1000; ++row)
    ++rowsPerDecoration[model()->index(row).data(Qt::DecorationRole).value<QIcon>().cacheKey()];
  // The key shared by the most rows is the plain icon's. This holds as long as few rows are
  // decoded, which is what the test expects.
  const auto icon = std::max_element(rowsPerDecoration.begin(), rowsPerDecoration.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  // For example, if 990 rows share the icon, 10 were decoded.
  const int decoded = 1000 - icon->second;
  // rowAt gives the row at the bottom pixel, counted from 0: row 7 there means 8 rows on screen.
  // The list is long enough to fill the view, so a row is found.
  const int rowsOnScreen = table->rowAt(table->viewport()->height() - 1) + 1;
  EXPECT_GT(decoded, 0);
  EXPECT_LE(decoded, rowsOnScreen + 1) << "rows at the top and bottom of the view are decoded, not the whole list";
}

TEST_F(OutputBrowser, DoubleClickAndOpenOpenTheSelectedFilesInRowOrder) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.jpg", 20);
  makeFile(folder + "/c.mov", 10);
  controller->update_TableView_Output();
  // Selected in the order 2, 0, while the files are expected in row order.
  select({2, 0});

  // The signal is emitted directly. It names row 2, yet all selected files are opened, not just
  // the one under the pointer.
  emit table->doubleClicked(model()->index(2));
  const std::vector<std::string> expected{(folder + "/a.jpg").toStdString(), (folder + "/c.mov").toStdString()};
  EXPECT_EQ(opened, expected);

  opened.clear();
  chooseFromMenu(0, "Open");
  EXPECT_EQ(opened, expected);
}

TEST_F(OutputBrowser, PropertiesWithoutAFileManagerOpenTheFolderOfEachSelectedFile) {
  // No session bus, and none to be started for the test.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DISPLAY");
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.jpg", 20);
  controller->update_TableView_Output();
  select({0, 1});
  chooseFromMenu(0, "Properties");
  // The fallback to the folder comes on a later turn of the event loop, so the opener's calls are
  // awaited.
  ASSERT_TRUE(runEventLoopUntil([&] { return opened.size() == 2; }));
  // Both files lie in one folder and it is opened twice, once for each file.
  EXPECT_EQ(opened, (std::vector<std::string>{folder.toStdString(), folder.toStdString()}));
}

TEST_F(OutputBrowser, FilesNoApplicationOpensAreNamedToTheUserAndLogged) {
  makeFile(folder + "/a.jpg", 30);
  makeFile(folder + "/b.mov", 20);
  makeFile(folder + "/c.png", 10);
  controller->update_TableView_Output();
  // The desktop opens pictures of one kind only.
  Workspace::setOpener([this](const std::string& path) {
    opened.push_back(path);
    // False means that no application took the file; only a.jpg succeeds.
    return path.ends_with(".jpg");
  });
  std::vector<std::pair<std::string, std::string>> told;
  Alert::setResponder([&](const Alert& alert) {
    told.emplace_back(alert.messageText.toStdString(), alert.informativeText.toStdString());
    return Alert::kFirstButtonReturn;
  });
  select({0, 1, 2});
  const std::string b = (folder + "/b.mov").toStdString(), c = (folder + "/c.png").toStdString();

  // Both ways to open must report failures alike, so the same checks run for each.
  for (const char* how : {"double-click", "Open"}) {
    SCOPED_TRACE(how);
    told.clear();
    opened.clear();
    // Made anew in each round, so the second cannot pass on the lines of the first.
    LogCapture log;
    if (std::string(how) == "Open")
      chooseFromMenu(0, "Open");
    else
      emit table->doubleClicked(model()->index(1));
    // A failure does not stop the rest: c.png is tried after b.mov has failed.
    EXPECT_EQ(opened.size(), 3u) << "each file is tried";
    ASSERT_EQ(told.size(), 1u) << "one alert for the files that failed";
    EXPECT_EQ(told[0].first, "The file could not be opened");
    EXPECT_EQ(told[0].second.find("a.jpg"), std::string::npos);
    // The failed files are named without their folder, one on each line, in row order.
    EXPECT_NE(told[0].second.find("b.mov\nc.png"), std::string::npos) << told[0].second;
    // The log has the full path, unlike the alert.
    EXPECT_TRUE(log.contains("<* No application opened " + b + " *>"));
    EXPECT_TRUE(log.contains("<* No application opened " + c + " *>"));
  }

  // Every file opened: nothing to tell.
  told.clear();
  select({0});
  emit table->doubleClicked(model()->index(0));
  EXPECT_TRUE(told.empty());
}

TEST_F(OutputBrowser, PropertiesThatNothingCanShowAreToldToTheUser) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DISPLAY");
  makeFile(folder + "/a.jpg", 30);
  controller->update_TableView_Output();
  // With no session bus and an opener that fails, neither the file manager nor the folder can be
  // shown, so the user must be told.
  Workspace::setOpener([](const std::string&) { return false; });
  std::vector<std::string> told;
  Alert::setResponder([&](const Alert& alert) {
    told.push_back(alert.messageText.toStdString() + " / " + alert.informativeText.toStdString());
    return Alert::kFirstButtonReturn;
  });
  LogCapture log;
  select({0});
  chooseFromMenu(0, "Properties");
  // The alert also comes later, through the event loop.
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told.size(), 1u);
  // rfind from position 0 checks that the text starts this way; more may follow the file name.
  EXPECT_EQ(told[0].rfind("The file information could not be shown / a.jpg", 0), 0u) << told[0];
  EXPECT_TRUE(log.contains("<* No application showed the information of " + (folder + "/a.jpg").toStdString() + " *>"));
}

TEST_F(OutputBrowser, TheOpenButtonOpensTheOutputFolder) {
  std::vector<std::string> told;
  Alert::setResponder([&](const Alert& alert) {
    told.push_back(alert.messageText.toStdString());
    return Alert::kFirstButtonReturn;
  });
  click(openButton);
  // The button opens the output folder itself, whatever is selected in the table.
  EXPECT_EQ(opened, std::vector<std::string>{folder.toStdString()});
  EXPECT_TRUE(told.empty());
}

TEST_F(OutputBrowser, TheOpenButtonTellsTheUserWhenNoFileManagerOpensTheFolder) {
  Workspace::setOpener([](const std::string&) { return false; });
  std::vector<std::pair<std::string, std::string>> told;
  Alert::setResponder([&](const Alert& alert) {
    told.emplace_back(alert.messageText.toStdString(), alert.informativeText.toStdString());
    return Alert::kFirstButtonReturn;
  });
  LogCapture log;
  click(openButton);
  // Checked straight after the click, without waiting: this failure is known within the button's
  // action.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, "The folder could not be opened");
  EXPECT_EQ(told[0].second, folder.toStdString() + "\n\nNo file manager on this computer is set up to show it.");
  EXPECT_TRUE(log.contains("<* No file manager opened " + folder.toStdString() + " *>"));
}

TEST_F(OutputBrowser, TheArrowsShowAndHideThePanel) {
  controller->Button_RSide_ArrowRight_click();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_FALSE(arrowLeft->isHidden());
  EXPECT_TRUE(arrowRight->isHidden());
  // Here the button is clicked instead of calling the handler, which shows that the controller
  // connected the arrow's action.
  click(arrowLeft);
  EXPECT_FALSE(panel->isHidden());
  EXPECT_TRUE(arrowLeft->isHidden());
  EXPECT_FALSE(arrowRight->isHidden());
}

TEST_F(OutputBrowser, TheSetUpTitlesTheButtonsAndStartsWithThePanelHidden) {
  // A second controller on the same widgets: the fixture has already shown the panel, so finding
  // it hidden afterwards is the work of this set-up.
  OutputBrowserController fresh(OutputBrowserController::Outlets{panel, table, outputButton, openButton, arrowLeft, arrowRight});
  fresh.initializeUI_View_RSide();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_FALSE(arrowLeft->isHidden());
  EXPECT_TRUE(arrowRight->isHidden());
  EXPECT_EQ(outputButton->title(), "Output");
  EXPECT_EQ(openButton->title(), "Open");
  EXPECT_TRUE(outputButton->hasBorder());
  // A push button: it starts an action and has no on state to keep.
  EXPECT_FALSE(outputButton->canSelected());
  EXPECT_FALSE(arrowLeft->hasBorder());
}
