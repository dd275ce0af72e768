#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <cstdlib>

#include "app/MainViewController.h"
#include "app/ViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Thread.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using namespace platform;

namespace {

std::string todaysLog() { return publicFolder() + "/Log/" + formatCurrentLocalDate("yyyyMMdd") + ".txt"; }

}  // namespace

TEST(Startup, EmptyHomeGetsItsFoldersLogAndSettingsThenTheMainWindowOpensAndClosingItQuits) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  GlobalVar& g = GlobalVar::sharedInstance();

  EXPECT_TRUE(isDirectory(publicFolder() + "/Temp"));
  EXPECT_EQ(readFile(todaysLog()), "");
  EXPECT_TRUE(readFile(publicFolder() + "/Settings.plist"));
  EXPECT_EQ(g.stringOfPath_Output.get(), documentsFolder());
  EXPECT_EQ(g.stringOfPath_LogFile.get(), todaysLog());
  EXPECT_FALSE(g.isSegueFrom_Startup);
  EXPECT_FALSE(g.myViewController_Startup.load()->window()->isVisible());
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_EQ(main->window()->windowTitle(), "Visualizer");
  // The mirror and the start values are in place.
  EXPECT_EQ(g.strSettings_Snapshot_OutputFormat_Current.get(), "0");
  EXPECT_EQ(g.nConnectionType, 0);
  EXPECT_EQ(g.nLSideSelected_Eraser, 20);
  EXPECT_EQ(g.nLSideSelected_LineOption, 6);
  EXPECT_EQ(g.nPreviewStatus_Visualizer_backup, -1);

  LogCapture log;
  QTimer::singleShot(0, main->window(), [main] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  Thread::joinAll();
  EXPECT_TRUE(log.contains("<* applicationShouldTerminateAfterLastWindowClosed *>"));
}

TEST(Startup, AnExistingLogFileOfTheSameDateIsLeftUntouched) {
  ASSERT_TRUE(createDirectories(publicFolder() + "/Log"));
  ASSERT_TRUE(writeFileAtomically(todaysLog(), "earlier text\n"));
  ASSERT_NE(startProgram(), nullptr);
  EXPECT_EQ(readFile(todaysLog()), "earlier text\n");
}

TEST(Startup, AnUnusablePublicFolderIsReportedAndTheWindowStillOpens) {
  const std::string blocked = homeFolder() + "/NotAFolder";
  ASSERT_TRUE(writeFileAtomically(blocked, "a file where the public folder should be"));
  setenv("XDG_PUBLICSHARE_DIR", blocked.c_str(), 1);
  LogCapture log;
  MainViewController* main = startProgram();
  unsetenv("XDG_PUBLICSHARE_DIR");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_TRUE(log.contains("<* folder could not be created: " + blocked + "/Temp *>"));
  // The defaults are read through the built-in copy.
  EXPECT_EQ(GlobalVar::sharedInstance().strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), "Snap");
}

TEST(Startup, TheToolPanelShowsTheStartValuesBecauseTheyAreSetBeforeTheInitialisers) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  LayoutController& l = main->layout();
  EXPECT_EQ(l.Slider_LSide_Eraser->value(), 20);
  EXPECT_EQ(l.TextField_LSide_Eraser->text(), "20");
  EXPECT_EQ(l.Slider_LSide_LineOption->value(), 6);
  EXPECT_EQ(l.TextField_LSide_LineOption->text(), "6");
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

  QTimer::singleShot(0, main->window(), [main] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  Thread::joinAll();
}
