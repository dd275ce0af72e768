/*
 * Exercises the export log pane on real log files, with the save panel and the alert replaced by
 * callbacks that record the request and return a prepared answer. The fixture points the global
 * log paths at a temporary pair of logs, one old and one for today, and switches recording on. The
 * tests then select a row, press Export or Delete, and check the files, the table and the size
 * label. Today's log plays two parts: it is a listed file and also the place where the pane's own
 * click lines are appended, so its content changes during the actions under test.
 */
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <filesystem>

#include "SettingsFixture.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "state/GlobalVar.h"
#include "support/LogCapture.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/settings/ExportLogViewController.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using G = GlobalVar;

class ExportLogPane : public SettingsFixture {
 protected:
  // The folder must exist before the logs are written, and the paths and the switch must be set
  // before a pane is made, since loading it lists the folder and shows the switch.
  void SetUp() override {
    SettingsFixture::SetUp();
    ASSERT_TRUE(createDirectories(logFolder));
    G& g = G::sharedInstance();
    g.stringOfPath_SharedPublicLog = logFolder;
    g.stringOfPath_LogFile = todaysLog;
    storeSettingChange(SettingKey::ExportLog, &G::strExportLogEnable, "1");
    write(olderLog, "an older day\n", 60);
    write(todaysLog, "today so far\n", 1);
  }

  // Back-dates the file after writing it, because the table is ordered by modification time.
  static void write(const std::string& path, const std::string& text, int minutesAgo) {
    ASSERT_TRUE(writeFileAtomically(path, text));
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
  }

  // The callbacks read saveAnswer and alertAnswer when they are called, so a test may set them
  // after making the pane. They capture the fixture, which must outlive the pane.
  std::unique_ptr<ExportLogViewController> makePane() {
    auto pane = std::make_unique<ExportLogViewController>(
        [this](const SavePanelOptions& options) {
          savePanelAsked.push_back(options);
          return saveAnswer;
        },
        [this](const AlertRequest& request) {
          alertsAsked.push_back(request);
          return alertAnswer;
        });
    pane->viewDidLoad();
    return pane;
  }

  // Returns the index in arrayLogs, which select uses as the table row; the two must stay in the
  // same order. Gives -1 when the title is absent.
  int rowOf(const ExportLogViewController& pane, const std::string& title) {
    for (int row = 0; row < static_cast<int>(pane.arrayLogs.size()); ++row)
      if (pane.arrayLogs[row].title == title) return row;
    return -1;
  }

  void select(ExportLogViewController& pane, const std::string& title) {
    const int row = rowOf(pane, title);
    ASSERT_GE(row, 0) << title << " is not listed";
    pane.TableView_Log->selectRow(row);
  }

  // The members below are initialised in declaration order, and the later paths are built from the
  // earlier ones, so the order matters.
  std::string logFolder = publicFolder() + "/Log";
  std::string todaysName = formatCurrentLocalDate("yyyyMMdd") + ".txt";
  std::string todaysLog = logFolder + "/" + todaysName;
  std::string olderLog = logFolder + "/20200101.txt";
  SavePanelAnswer saveAnswer;
  // The second button is Cancel, so a test that does not choose an answer deletes nothing.
  int alertAnswer = AlertSecondButtonReturn;
  std::vector<SavePanelOptions> savePanelAsked;
  std::vector<AlertRequest> alertsAsked;
};

}  // namespace

TEST_F(ExportLogPane, ListsTheLogsOldestFirstAndEnablesItsButtonsOnlyWithASelection) {
  auto pane = makePane();
  ASSERT_EQ(pane->TableView_Log->rowCount(), 2);
  EXPECT_EQ(pane->TableView_Log->item(0, 0)->text().toStdString(), "20200101.txt");
  EXPECT_EQ(pane->TableView_Log->item(1, 0)->text().toStdString(), todaysName);
  EXPECT_TRUE(pane->CheckBox_EnableExportLogRecording->isChecked());
  EXPECT_FALSE(pane->Button_Export->isEnabled());
  EXPECT_FALSE(pane->Button_Delete->isEnabled());
  EXPECT_TRUE(pane->TextField_LogSize->text().isEmpty());

  select(*pane, "20200101.txt");
  EXPECT_TRUE(pane->Button_Export->isEnabled());
  EXPECT_TRUE(pane->Button_Delete->isEnabled());
  // The text "an older day" plus its newline makes 13 bytes.
  EXPECT_EQ(pane->TextField_LogSize->text().toStdString(), "Size: 13 Bytes");
  pane->TableView_Log->clearSelection();
  EXPECT_FALSE(pane->Button_Export->isEnabled());
  EXPECT_TRUE(pane->TextField_LogSize->text().isEmpty());
}

TEST_F(ExportLogPane, TheSizeLabelFollowsTheSelectedFile) {
  // Units are decimal and the cases sit on the borders. 1000999 bytes is still 1000 whole KB, with
  // the remainder cut off; one byte more gives 1001 KB, which is shown as 1.0 MB.
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{999, "Size: 999 Bytes"}, {1000, "Size: 1 KB"}, {1000999, "Size: 1000 KB"}, {1001000, "Size: 1.0 MB"}};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    write(logFolder + "/size" + std::to_string(i) + ".txt", std::string(cases[i].bytes, 'x'), 100 - static_cast<int>(i));
  auto pane = makePane();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    select(*pane, "size" + std::to_string(i) + ".txt");
    EXPECT_EQ(pane->TextField_LogSize->text().toStdString(), cases[i].text);
  }
}

TEST_F(ExportLogPane, ExportCopiesTheChosenLogAfterLoggingTheDestination) {
  auto pane = makePane();
  const std::string destination = homeFolder() + "/exported.txt";
  saveAnswer = {ModalResponseOK, destination};
  select(*pane, "20200101.txt");
  pane->Button_Export_click();
  ASSERT_EQ(savePanelAsked.size(), 1u);
  EXPECT_EQ(savePanelAsked[0].nameFieldStringValue, "20200101.txt");
  EXPECT_TRUE(savePanelAsked[0].canCreateDirectories);
  EXPECT_EQ(savePanelAsked[0].directoryURL, documentsFolder());
  EXPECT_EQ(readFile(destination), "an older day\n");
  // The click lines land in today's log even though an older one is exported, and the exported
  // copy of the older log stays as it was.
  EXPECT_EQ(readFile(todaysLog), "today so far\n  Export Log: OK click...\n    to:" + destination + "\n");

  // Today's log exported: it already holds the two lines.
  select(*pane, todaysName);
  pane->Button_Export_click();
  // Equality also shows that nothing is appended to the log after the copy is made, and that an
  // existing destination is replaced.
  EXPECT_EQ(readFile(destination), readFile(todaysLog));
  EXPECT_NE(readFile(destination)->find("    to:" + destination), std::string::npos);
}

// The export writes its lines into today's log before it copies: the size shown is that of the
// log as it is now.
TEST_F(ExportLogPane, TheSizeShownFollowsTodaysLogAfterAnExport) {
  auto pane = makePane();
  select(*pane, todaysName);
  EXPECT_EQ(pane->TextField_LogSize->text().toStdString(), "Size: 13 Bytes");
  saveAnswer = {ModalResponseOK, homeFolder() + "/exported.txt"};
  pane->Button_Export_click();
  const auto size = fs::file_size(todaysLog);
  // Guards the comparison below: had the log not grown, an outdated label would match too.
  ASSERT_GT(size, 13u) << "the export wrote nothing into today's log";
  EXPECT_EQ(pane->TextField_LogSize->text().toStdString(), "Size: " + std::to_string(size) + " Bytes");
}

TEST_F(ExportLogPane, ACancelledExportWritesNothing) {
  auto pane = makePane();
  select(*pane, "20200101.txt");
  // A path is supplied along with the cancel code, so the result code, not an empty path, must be
  // what stops the export.
  saveAnswer = {ModalResponseCancel, homeFolder() + "/never.txt"};
  pane->Button_Export_click();
  EXPECT_FALSE(fileExists(homeFolder() + "/never.txt"));
  EXPECT_EQ(readFile(todaysLog), "today so far\n");
}

TEST_F(ExportLogPane, DeletingTodaysLogBringsItBackEmpty) {
  auto pane = makePane();
  select(*pane, todaysName);
  alertAnswer = AlertFirstButtonReturn;
  pane->Button_Delete_click();
  ASSERT_EQ(alertsAsked.size(), 1u);
  EXPECT_EQ(alertsAsked[0].alertStyle, AlertStyle::Critical);
  EXPECT_EQ(alertsAsked[0].messageText, todaysName);
  EXPECT_EQ(alertsAsked[0].informativeText, "Are you sure you want to delete selected file");
  EXPECT_EQ(alertsAsked[0].buttonTitles, (std::vector<std::string>{"OK", "Cancel"}));
  // The click lines are written before the deletion and vanish with the file. The file that
  // replaces it starts at zero length.
  EXPECT_EQ(readFile(todaysLog), "") << "back, and empty: the click lines went with the deleted file";
  EXPECT_GE(rowOf(*pane, todaysName), 0);
  EXPECT_EQ(pane->TableView_Log->rowCount(), 2);

  // Selected anew after the deletion, so the label is read for the new file.
  select(*pane, todaysName);
  EXPECT_EQ(pane->TextField_LogSize->text().toStdString(), "Size: 0 Bytes");
}

TEST_F(ExportLogPane, DeletingAnEarlierLogRemovesItAndACancelKeepsIt) {
  auto pane = makePane();
  select(*pane, "20200101.txt");
  alertAnswer = AlertSecondButtonReturn;
  pane->Button_Delete_click();
  EXPECT_TRUE(fileExists(olderLog));
  EXPECT_EQ(readFile(todaysLog), "today so far\n\nExport Log: Delete click...\n  Export Log: Cancel click...\n");

  // The row is not selected again: a cancelled deletion must leave the selection standing for this
  // second click to work.
  alertAnswer = AlertFirstButtonReturn;
  pane->Button_Delete_click();
  EXPECT_FALSE(fileExists(olderLog));
  EXPECT_EQ(rowOf(*pane, "20200101.txt"), -1);
  EXPECT_EQ(pane->TableView_Log->rowCount(), 1);
  // With the deleted row gone nothing is selected, so the button goes back to disabled.
  EXPECT_FALSE(pane->Button_Delete->isEnabled());
}

TEST_F(ExportLogPane, TheSwitchIsStoredAndLogRecordingFollowsIt) {
  auto pane = makePane();
  // SetUp stored "1", so one click turns recording off. The change must reach both the stored
  // setting and the value in memory.
  pane->CheckBox_EnableExportLogRecording->click();
  EXPECT_EQ(onDisk(SettingKey::ExportLog), "0");
  EXPECT_EQ(G::sharedInstance().strSettings_ExportLog_Current.get(), "0");
  select(*pane, "20200101.txt");
  pane->Button_Delete_click();  // answered Cancel
  EXPECT_EQ(readFile(todaysLog), "today so far\n") << "nothing is appended with recording off";
}

TEST_F(ExportLogPane, ListingIsLogged) {
  // Created before the pane, since the message is logged while makePane loads it.
  LogCapture log;
  auto pane = makePane();
  EXPECT_TRUE(log.contains("FindFiles 2 log files."));
}
