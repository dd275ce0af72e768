/*
 * Starts the whole program on a prepared home folder and checks what start-up leaves behind:
 * files, windows, log text, alerts and the values in the shared GlobalVar. A test first puts its
 * files, links or folders in place, then sets up any log capture or alert responder, and only then
 * starts the program, because start-up itself reads those files and raises those messages. File
 * checks compare whole contents, so an extra line or a changed byte fails them. The tests that run
 * the event loop queue what will end it beforehand, since exec() does not return until something
 * quits it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/MainStoryboard.h"
#include "app/MainViewController.h"
#include "app/ViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ResourceBundle.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Storyboard.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"
#include "support/DamagedSettingsFiles.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/OtherProcess.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using namespace platform;

namespace {

// The path is worked out anew on each call from the local date, so it names the program's log only
// while that date is unchanged. The checks compare it with the path start-up stored in GlobalVar.
std::string todaysLog() { return publicFolder() + "/Log/" + formatCurrentLocalDate("yyyyMMdd") + ".txt"; }

}  // namespace

TEST(Startup, EmptyHomeGetsItsFoldersLogAndSettingsThenTheMainWindowOpensAndClosingItQuits) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  GlobalVar& g = GlobalVar::sharedInstance();

  EXPECT_TRUE(isDirectory(publicFolder() + "/Temp"));
  // The result of readFile can be tested for presence, as the next check does, so equality with an
  // empty string asks for a file that exists and holds nothing. A missing log would fail here.
  EXPECT_EQ(readFile(todaysLog()), "");
  EXPECT_TRUE(readFile(publicFolder() + "/Settings.plist"));
  EXPECT_EQ(g.stringOfPath_Output.get(), documentsFolder());
  EXPECT_EQ(g.stringOfPath_LogFile.get(), todaysLog());
  EXPECT_FALSE(g.isSegueFrom_Startup);
  // The start window's controller is still registered at this point; its window is hidden, not
  // gone, once the main window has taken over.
  EXPECT_FALSE(g.myViewController_Startup.load()->window()->isVisible());
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_EQ(main->window()->windowTitle(), "Visualizer");
  // The mirror and the start values are in place.
  EXPECT_EQ(g.strSettings_Snapshot_OutputFormat_Current.get(), "0");
  EXPECT_EQ(g.nConnectionType, 0);
  EXPECT_EQ(g.nLSideSelected_Eraser, 20);
  EXPECT_EQ(g.nLSideSelected_LineOption, 6);
  EXPECT_EQ(g.nPreviewStatus_Visualizer_backup, -1);

  // Capturing begins only now, so the message looked for below must come from the closing and not
  // from start-up.
  LogCapture log;
  // exec() blocks, so the close has to be queued before it. A zero timer fires once the loop runs,
  // and the window as context drops the call if the window is destroyed first.
  QTimer::singleShot(0, main->window(), [main] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  Thread::joinAll();
  EXPECT_TRUE(log.contains("<* applicationShouldTerminateAfterLastWindowClosed *>"));
}

TEST(Startup, StartValuesComeFromTheUsersSettingsFile) {
  // The user's copy: the built-in file with a start connection type other than the default.
  const std::string builtIn = ResourceBundle::pathForResource("Settings", "plist").value();
  // Starting from the parsed built-in tree keeps the other keys as they are, so the changed
  // connection type is the only difference from a default start.
  PlistValue tree = *parsePropertyList(*ResourceBundle::readResource(builtIn));
  (*tree.find({"App", "StartConnectionType"})->asDict())["Current"] = std::string("1");
  // The program has not run yet, so the test must make the public folder itself before it can
  // write there.
  ASSERT_TRUE(createDirectories(publicFolder()));
  ASSERT_TRUE(writePropertyList(tree, publicFolder() + "/Settings.plist"));

  ASSERT_NE(startProgram(), nullptr);
  // The file holds the text "1" and the first test sees 0 with the default file, so a 1 here shows
  // that the user's copy was read and its text turned into a number.
  EXPECT_EQ(GlobalVar::sharedInstance().nConnectionType, 1);
}

TEST(Startup, AnExistingLogFileOfTheSameDateIsLeftUntouched) {
  ASSERT_TRUE(createDirectories(publicFolder() + "/Log"));
  // The text must be there before the start; the equality after it then rules out both emptying
  // the file and appending to it.
  ASSERT_TRUE(writeFileAtomically(todaysLog(), "earlier text\n"));
  ASSERT_NE(startProgram(), nullptr);
  EXPECT_EQ(readFile(todaysLog()), "earlier text\n");
}

TEST(Startup, AnUnusablePublicFolderIsReportedAndTheWindowStillOpens) {
  const std::string blocked = homeFolder() + "/NotAFolder";
  ASSERT_TRUE(writeFileAtomically(blocked, "a file where the public folder should be"));
  // This must come before the start, which takes its public folder from the variable. The path
  // names a regular file, so no folder such as Temp can be made beneath it. The last argument, 1,
  // replaces a value already set.
  setenv("XDG_PUBLICSHARE_DIR", blocked.c_str(), 1);
  LogCapture log;
  MainViewController* main = startProgram();
  // Cleared before the first ASSERT, because a failed ASSERT returns from the test at once and
  // would leave the variable set for later tests in the same process.
  unsetenv("XDG_PUBLICSHARE_DIR");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_TRUE(log.contains("<* folder could not be created: " + blocked + "/Temp *>"));
  // The defaults are read through the built-in copy.
  EXPECT_EQ(GlobalVar::sharedInstance().strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), "Snap");
}

// A folder where the lock file belongs, as a lock that cannot be taken for any reason but another
// copy holding it: nothing stops the program, and the daily log says it once.
TEST(Startup, AOneCopyLockThatCannotBeTakenIsSaidOnceInTheDailyLogAndTheProgramRuns) {
  const std::string lock = publicFolder() + "/.Visualizer.lock";
  // Creates the public folder too, as the parent of the lock path. Opening a folder for writing
  // fails with "Is a directory", the reason quoted in the log line below.
  ASSERT_TRUE(createDirectories(lock));
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->window()->isVisible());
  // Comparing the whole file, not searching it, is what proves that the line was written once and
  // that nothing else was logged.
  EXPECT_EQ(readFile(todaysLog()), "The lock " + lock +
                                       " that keeps a second Visualizer from starting could not be taken (Is a "
                                       "directory); this one runs without it\n");
}

namespace {

// Files of the user's beside the settings file, which no start-up may touch.
void writeNeighbours() {
  // Also creates the public folder, which callers rely on when they write their own files next. A
  // failed ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
  // test goes on.
  ASSERT_TRUE(createDirectories(publicFolder() + "/Temp"));
  ASSERT_TRUE(writeFileAtomically(publicFolder() + "/Notes.txt", "keep me"));
  ASSERT_TRUE(writeFileAtomically(publicFolder() + "/Temp/photo.jpg", "not really a photo"));
}

void expectNeighboursUntouched() {
  EXPECT_EQ(readFile(publicFolder() + "/Notes.txt"), "keep me");
  EXPECT_EQ(readFile(publicFolder() + "/Temp/photo.jpg"), "not really a photo");
}

// The parameter carries the damaged bytes and a name for the case, so each kind of damage runs as
// a test of its own.
class StartupWithDamagedSettings : public ::testing::TestWithParam<DamagedSettingsFile> {};

}  // namespace

namespace {

// Counts the alerts the program shows and answers each with its first button.
class AlertsShown {
 public:
  // The responder is shared by the whole program and keeps the address of this object. It must
  // therefore be installed before the start-up whose alerts are to be counted, and the object must
  // outlive that start-up. It answers at once, so no alert waits for a user.
  AlertsShown() {
    Alert::setResponder([this](const Alert& alert) {
      texts_.push_back(alert.messageText.toStdString() + "\n" + alert.informativeText.toStdString());
      return Alert::kFirstButtonReturn;
    });
  }
  // Removes the responder, which would otherwise go on pointing to a destroyed object in the tests
  // that follow.
  ~AlertsShown() { Alert::setResponder(nullptr); }
  // A copy would not be the object the responder writes to, and its destructor would remove the
  // responder while the first object still needs it.
  AlertsShown(const AlertsShown&) = delete;
  AlertsShown& operator=(const AlertsShown&) = delete;
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

// Returns full paths in whatever order the file system lists them, so callers check that there is
// exactly one before using copies[0]. The folder must exist, or the iterator throws.
std::vector<std::string> damagedCopiesIn(const std::string& folder) {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("Settings.damaged-")) copies.push_back(entry.path().string());
  return copies;
}

}  // namespace

TEST_P(StartupWithDamagedSettings, TheWindowOpensTheFileIsKeptAsideAndReplacedByTheDefaultAndOneAlertSaysSo) {
  // Comes first because it creates the public folder that the settings file is then written into.
  writeNeighbours();
  const std::string settings = publicFolder() + "/Settings.plist";
  ASSERT_TRUE(writeFileAtomically(settings, GetParam().bytes));
  AlertsShown alerts;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_EQ(readFile(settings), ResourceBundle::readResource(":/Settings.plist"));
  EXPECT_EQ(GlobalVar::sharedInstance().strSettings_Snapshot_FileNameSettings_Prefix_Current.get(),
            "Snap");
  EXPECT_EQ(readFile(todaysLog()),
            "Settings.plist could not be read and was replaced by the default settings.\n");
  const auto copies = damagedCopiesIn(publicFolder());
  ASSERT_EQ(copies.size(), 1u);
  // The copy set aside must hold the damaged bytes unchanged, so that nothing of the user's is
  // lost when the default takes the file's place.
  EXPECT_EQ(readFile(copies[0]), GetParam().bytes);
  ASSERT_EQ(alerts.texts().size(), 1u);
  // AlertsShown joins message and informative text with one line break. The second break belongs
  // to the informative text itself, which ends with the path of the copy kept aside.
  EXPECT_EQ(alerts.texts()[0], localizedString("Settings_Damaged_Message") + "\n" +
                                   localizedString("Settings_Damaged_Information") + "\n" + copies[0]);
  expectNeighboursUntouched();
}

// The case's name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, StartupWithDamagedSettings,
                         ::testing::ValuesIn(damagedSettingsFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(Startup, ASecondCopyTouchesNothingSaysInOneAlertThatVisualizerIsRunningAndEnds) {
  // The first copy: a process of its own holding the user's lock while it runs.
  ASSERT_TRUE(createDirectories(publicFolder()));
  OtherProcess first([] { return takeInstanceLock(publicFolder() + "/.Visualizer.lock") == InstanceLockResult::Taken; });
  // Waits for the other process to report that it holds the lock. Without this the two copies
  // could race, and the one under test might win.
  ASSERT_EQ(first.answer(), 1);
  writeNeighbours();

  AlertsShown alerts;
  // Opens the storyboard directly, because this start is expected to end without a main view
  // controller.
  registerMainStoryboard();
  Storyboard::named("Main").instantiateInitial();
  // It ends by itself once its alert is answered (or, wrongly running on, at the safety limit).
  QTimer::singleShot(std::chrono::seconds(60), qApp, &QCoreApplication::quit);
  // quit() at the safety limit also gives 0, so this value alone does not tell how the loop ended;
  // the checks below do.
  EXPECT_EQ(QApplication::exec(), 0);
  // Killed only after the loop has ended, so that the lock is held for the second copy's whole
  // run.
  first.kill();

  EXPECT_EQ(alerts.texts(), std::vector<std::string>{"Visualizer is already running.\nOnly one Visualizer runs at a time, "
                                                     "so that neither takes the recordings of the other. Use the "
                                                     "Visualizer window that is open; this one closes."});
  EXPECT_FALSE(GlobalVar::sharedInstance().isSegueFrom_Main);
  EXPECT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  // Nothing of the running copy's was read or made.
  expectNeighboursUntouched();
  // Lists the entire Temp folder: the neighbour's photo must be the only entry, which shows that
  // the second copy added no file there.
  EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, [] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(publicFolder() + "/Temp"))
      names.push_back(entry.path().filename().string());
    return names;
  }());
  EXPECT_FALSE(std::filesystem::exists(publicFolder() + "/Log"));
  EXPECT_FALSE(std::filesystem::exists(publicFolder() + "/Settings.plist"));
}

TEST(Startup, ASettingsFileLinkedToTheUsersEssayLeavesTheEssayAsItWasAndSaysSoOnce) {
  const std::string essay = documentsFolder() + "/essay.txt";
  const std::string words = "The water cycle\n\nWater falls as rain, runs to the sea and rises again.\n";
  ASSERT_TRUE(createDirectories(documentsFolder()));
  ASSERT_TRUE(createDirectories(publicFolder()));
  ASSERT_TRUE(writeFileAtomically(essay, words));
  const std::string settings = publicFolder() + "/Settings.plist";
  // The first argument is the target and the second the link, so opening Settings.plist reads the
  // essay, which is no property list.
  std::filesystem::create_symlink(essay, settings);
  AlertsShown alerts;
  ASSERT_NE(startProgram(), nullptr);
  EXPECT_EQ(readFile(essay), words);
  // The default must arrive as a regular file in place of the link. Written through the link, it
  // would have overwritten the essay.
  EXPECT_FALSE(isSymbolicLink(settings));
  EXPECT_EQ(readFile(settings), ResourceBundle::readResource(":/Settings.plist"));
  // The link itself is what was kept aside: it still leads to the essay.
  const auto copies = damagedCopiesIn(publicFolder());
  ASSERT_EQ(copies.size(), 1u);
  // read_symlink gives the stored target without following it, so this fails if the essay's text
  // had been copied instead of the link being moved.
  EXPECT_EQ(std::filesystem::read_symlink(copies[0]), essay);
  EXPECT_EQ(alerts.texts().size(), 1u);
}

TEST(Startup, ATempThatIsAFileIsReportedAndLeftAsItIs) {
  ASSERT_TRUE(createDirectories(publicFolder()));
  const std::string temp = publicFolder() + "/Temp";
  ASSERT_TRUE(writeFileAtomically(temp, "the user's file"));
  LogCapture log;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_TRUE(log.contains("<* not a folder: " + temp + " *>"));
  EXPECT_EQ(readFile(temp), "the user's file");
}

TEST(Startup, ATodaysLogThatIsAFolderIsReportedAndNeverWrittenInto) {
  // Makes a folder whose name is that of the log file, along with the Log folder above it.
  ASSERT_TRUE(createDirectories(todaysLog()));
  ASSERT_TRUE(writeFileAtomically(todaysLog() + "/inside.txt", "keep me"));
  LogCapture log;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(log.contains("<* not a file: " + todaysLog() + " *>"));
  // Log recording is on in the default settings: an append finds no file and drops its text.
  WriteLogFile("some text\n");
  EXPECT_TRUE(isDirectory(todaysLog()));
  EXPECT_EQ(readFile(todaysLog() + "/inside.txt"), "keep me");
  // The distance between the begin and end iterators is the number of entries: 1 is inside.txt
  // alone, so the append created nothing in the folder either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(todaysLog()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Startup, TheToolPanelShowsTheStartValuesBecauseTheyAreSetBeforeTheInitialisers) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  LayoutController& l = main->layout();
  // These are the start values the first test reads from GlobalVar, 20 for the eraser and 6 for
  // the line. Slider and text field must agree on them before any user input.
  EXPECT_EQ(l.Slider_LSide_Eraser->value(), 20);
  EXPECT_EQ(l.TextField_LSide_Eraser->text(), "20");
  EXPECT_EQ(l.Slider_LSide_LineOption->value(), 6);
  EXPECT_EQ(l.TextField_LSide_LineOption->text(), "6");
  // QSlider holds its value within its range, so the start value of 20 survives only because it
  // lies between 6 and 33.
  EXPECT_EQ(l.Slider_LSide_Eraser->minimum(), 6);
  EXPECT_EQ(l.Slider_LSide_Eraser->maximum(), 33);
  ASSERT_EQ(l.PopUpButton_LSide_Pen_DisappearInk->count(), 4);
  EXPECT_EQ(l.PopUpButton_LSide_Pen_DisappearInk->currentIndex(), 0);
  EXPECT_EQ(l.PopUpButton_LSide_Pen_DisappearInk->currentText(), "3 Seconds");
  // The start pen is the smooth pen, which has no ink time.
  EXPECT_FALSE(l.PopUpButton_LSide_Pen_DisappearInk->isEnabled());
  EXPECT_EQ(l.Label_LSide_Eraser->text(), "Eraser Size");
  EXPECT_EQ(l.Label_LSide_LineOption->text(), "Thickness");
  EXPECT_EQ(l.Button_LSide_Pen_SmoothPen->title(), " Smooth Pen");

  // Closes the window and joins the threads as the first test does, so that the program has ended
  // before the test returns.
  QTimer::singleShot(0, main->window(), [main] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  Thread::joinAll();
}
