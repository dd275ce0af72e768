/*
 * Runs the bottom bar's controller on real widgets, with its outside actions replaced by functions
 * that append to a list, so the tests can check both what was called and in which order. Settings
 * and the chosen function live in the shared GlobalVar, which SetUp puts back to known values
 * before the controller is built. The tests follow the switch between Snapshot and Record, the
 * saving and giving back of the tool buttons, the naming of movies and the refusal to record or to
 * switch. Button clicks are made by calling the controller's handlers; for a toggle the state is
 * switched first, as a real click does it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/ui/Alert.h"
#include "state/GlobalVar.h"
#include "support/LogCapture.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"

namespace fs = std::filesystem;

namespace {

class BottomBarControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GlobalVar is one object for the whole process, so values left by an earlier test would reach
    // this one without these lines.
    GlobalVar& g = GlobalVar::sharedInstance();
    // 1 is Snapshot and 3 is Record.
    g.nFuncExpandSelected = 1;
    g.isLSideSelected_Mask = false;
    output = std::string(std::getenv("HOME")) + "/Output";
    fs::create_directories(output);
    g.stringOfPath_Output = output;
    g.strSettings_Recording_FileNameSettings_Prefix_Current = "";
    // "0" names files by serial number, "1" by date and time.
    g.strSettings_Recording_FileNameSettings_NamedBy_Current = "0";
    // "0" writes .mov and "1" writes .mp4; other values make no movie.
    g.strSettings_Recording_OutputFormat_Current = "0";

    w.View_BSide = new QWidget(&window);
    // The size matters: the centred positions expected below follow from 400 by 76.
    w.View_BSide->setGeometry(100, 16, 400, 76);
    // The three buttons start at different places, so finding them at x 168 proves that the
    // controller moved them. The stop button is also smaller, 50 by 50, to show that it takes over
    // the record button's size.
    w.Button_Snapshot = button(w.View_BSide, {10, 6, 64, 64});
    w.Button_Record = button(w.View_BSide, {20, 6, 64, 64});
    w.Button_StopRecord = button(w.View_BSide, {30, 6, 50, 50});
    w.Button_BSideExpand = button(w.View_BSide, {356, 22, 32, 32});
    w.View_BSide_Expand = new QWidget(&window);
    w.Button_FuncExpand_Snapshot = button(w.View_BSide_Expand, {8, 8, 180, 40});
    w.Button_FuncExpand_Record = button(w.View_BSide_Expand, {200, 8, 180, 40});
    w.View_RecordingDuration = new QWidget(&window);
    w.View_RecordingDuration->hide();
    // Starts at a time other than zero, so that the reset after a recording can be seen.
    w.Label_RecordingDuration = new QLabel("00:01:02", w.View_RecordingDuration);
    for (int i = 0; i < 12; ++i) {
      // The same buttons are kept twice: toolButtons keeps the button type, which the tests need
      // for buttonState.
      toolButtons.push_back(button(&window, {0, 0, 10, 10}));
      tools.buttons.push_back(toolButtons.back());
    }
    tools.Button_ColorOption = tools.buttons[9];
    tools.swatches = {new QWidget(&window), new QWidget(&window)};
    maskPanel = new QWidget(&window);
  }

  KWZRAnswerButton* button(QWidget* parent, QRect frame) {
    auto* b = new KWZRAnswerButton(parent);
    b->setGeometry(frame);
    return b;
  }

  // Call it after changing the widgets or settings that the controller should find when it starts.
  // The bar comes back already set up.
  std::unique_ptr<BottomBarController> makeBar() {
    GlobalVar& g = GlobalVar::sharedInstance();
    // Only the mask is given as a tool to switch off: its panel, its flag, its button and the
    // function that ends it. That function enables every tool, as the end of a mask does.
    std::vector<BottomBarController::ToolSwitchOff> off = {
        {maskPanel, &g.isLSideSelected_Mask, toolButtons[0], [this] {
           calls.push_back("maskOff");
           for (QWidget* b : tools.buttons) b->setEnabled(true);
         }}};
    BottomBarController::Actions a;
    a.deselecting_ShapeObj = [this] { calls.push_back("deselect"); };
    a.startSnapshot = [this](const std::string& t) { calls.push_back("snapshot " + t); };
    // The name arrives as a promise; path() gives the file name to record into.
    a.startRecording = [this](CaptureNamePromise name) { calls.push_back("record " + name.path()); };
    a.finishRecording = [this] { calls.push_back("finish"); };
    a.draw_AllPaintObjs = [this] { calls.push_back("drawAll"); };
    a.draw_Clear_AllPaintObjsLayer = [this] { calls.push_back("clearAll"); };
    a.display_View_LSide = [this] { calls.push_back("showLeft"); };
    a.hidden_View_LSide = [this] { calls.push_back("hideLeft"); };
    auto bar = std::make_unique<BottomBarController>(w, tools, std::move(off), std::move(a));
    bar->initializeUI_View_BSide();
    return bar;
  }

  // A click on a toggle switches it before its action runs.
  static void toggle(KWZRAnswerButton* b) {
    b->setButtonState(b->buttonState() == ButtonState_Selected ? ButtonState_Normal : ButtonState_Selected);
  }

  // Switches the toggle before calling the handler, the order in which a real click does it.
  void switchToRecord(BottomBarController& bar) {
    toggle(w.Button_FuncExpand_Record);
    bar.Button_BSideExpand_Record_click();
  }

  QWidget window;
  BottomBarController::Widgets w;
  BottomBarController::ToolButtons tools;
  std::vector<KWZRAnswerButton*> toolButtons;
  QWidget* maskPanel = nullptr;
  std::string output;
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(BottomBarControllerTest, StartsInSnapshotWithTheButtonCentred) {
  auto bar = makeBar();
  EXPECT_FALSE(w.Button_Snapshot->isHidden());
  EXPECT_TRUE(w.Button_Record->isHidden());
  EXPECT_TRUE(w.Button_StopRecord->isHidden());
  EXPECT_TRUE(w.View_BSide_Expand->isHidden());
  // (400 - 64) / 2, (76 - 64) / 2
  EXPECT_EQ(w.Button_Snapshot->geometry(), QRect(168, 6, 64, 64));
  EXPECT_EQ(w.Button_FuncExpand_Snapshot->buttonState(), ButtonState_Selected);
  // The two choices exclude each other: one is selected, the other normal.
  EXPECT_EQ(w.Button_FuncExpand_Record->buttonState(), ButtonState_Normal);
}

TEST_F(BottomBarControllerTest, ExpandButtonOpensAndClosesThePanel) {
  auto bar = makeBar();
  bar->Button_BSide_Expand_click();
  EXPECT_FALSE(w.View_BSide_Expand->isHidden());
  bar->Button_BSide_Expand_click();
  EXPECT_TRUE(w.View_BSide_Expand->isHidden());
}

TEST_F(BottomBarControllerTest, RecordFunctionSwitchesToolsOffSavesAndDisablesThem) {
  auto bar = makeBar();
  GlobalVar::sharedInstance().isLSideSelected_Mask = true;
  toolButtons[0]->setButtonState(ButtonState_Selected);
  maskPanel->show();
  // The mask holds the other tools disabled; its switch-off gives them back.
  for (std::size_t i = 1; i < tools.buttons.size(); ++i) tools.buttons[i]->setEnabled(false);
  // Tools 1 to 10 are now disabled, 0 and 11 enabled. If the controller saved this before the
  // mask's switch-off ran, 1 to 10 would come back disabled in Snapshot.
  tools.buttons[11]->setEnabled(true);
  bar->Button_BSide_Expand_click();
  switchToRecord(*bar);

  EXPECT_EQ(GlobalVar::sharedInstance().nFuncExpandSelected, 3);
  EXPECT_EQ(w.Button_FuncExpand_Snapshot->buttonState(), ButtonState_Normal);
  EXPECT_TRUE(w.Button_Snapshot->isHidden());
  EXPECT_FALSE(w.Button_Record->isHidden());
  EXPECT_TRUE(w.Button_StopRecord->isHidden());
  EXPECT_EQ(w.Button_Record->geometry(), QRect(168, 6, 64, 64));
  // Both buttons share one place, so the stop button appears exactly where the record button was
  // clicked.
  EXPECT_EQ(w.Button_StopRecord->geometry(), w.Button_Record->geometry());
  EXPECT_FALSE(w.View_RecordingDuration->isHidden());
  EXPECT_TRUE(w.View_BSide_Expand->isHidden());
  EXPECT_TRUE(maskPanel->isHidden());
  EXPECT_FALSE(GlobalVar::sharedInstance().isLSideSelected_Mask);
  EXPECT_EQ(toolButtons[0]->buttonState(), ButtonState_Normal);
  for (QWidget* b : tools.buttons) EXPECT_FALSE(b->isEnabled());
  for (QWidget* s : tools.swatches) EXPECT_TRUE(s->isHidden());
  // The mask has to end first, since its function enables the tools again and would undo their
  // disabling if it ran later.
  EXPECT_EQ(calls, (std::vector<std::string>{"maskOff", "clearAll", "hideLeft"}));

  // Back in Snapshot every tool comes back as the mask's switch-off left it: enabled.
  calls.clear();
  toggle(w.Button_FuncExpand_Snapshot);
  bar->Button_BSideExpand_Snapshot_click();
  EXPECT_EQ(GlobalVar::sharedInstance().nFuncExpandSelected, 1);
  EXPECT_FALSE(w.Button_Snapshot->isHidden());
  EXPECT_TRUE(w.Button_Record->isHidden());
  EXPECT_TRUE(w.View_RecordingDuration->isHidden());
  for (QWidget* b : tools.buttons) EXPECT_TRUE(b->isEnabled());
  for (QWidget* s : tools.swatches) EXPECT_FALSE(s->isHidden());
  // The mask does not come back on with Snapshot; only the enabled states are restored.
  EXPECT_FALSE(GlobalVar::sharedInstance().isLSideSelected_Mask);
  EXPECT_EQ(calls, (std::vector<std::string>{"drawAll", "showLeft"}));
}

// The counterpart of the mask case: no tool is switched off here, so tool 4 must come back
// disabled as it was saved, and the others enabled.
TEST_F(BottomBarControllerTest, AToolDisabledBeforeRecordStaysDisabledAfter) {
  auto bar = makeBar();
  tools.buttons[4]->setEnabled(false);
  switchToRecord(*bar);
  toggle(w.Button_FuncExpand_Snapshot);
  bar->Button_BSideExpand_Snapshot_click();
  for (std::size_t i = 0; i < tools.buttons.size(); ++i) EXPECT_EQ(tools.buttons[i]->isEnabled(), i != 4) << i;
}

TEST_F(BottomBarControllerTest, ClickingTheActiveChoiceChangesNothingButThePanel) {
  auto bar = makeBar();
  bar->Button_BSide_Expand_click();
  toggle(w.Button_FuncExpand_Snapshot);  // switched off by the click
  bar->Button_BSideExpand_Snapshot_click();
  // The click itself switched the toggle off, so the controller has to select it again, or neither
  // choice would be shown as active.
  EXPECT_EQ(w.Button_FuncExpand_Snapshot->buttonState(), ButtonState_Selected);
  EXPECT_EQ(GlobalVar::sharedInstance().nFuncExpandSelected, 1);
  EXPECT_TRUE(w.View_BSide_Expand->isHidden());
  // No tool was ended and nothing was drawn or hidden, so the click did not pass through the
  // switch between functions.
  EXPECT_TRUE(calls.empty());
}

TEST_F(BottomBarControllerTest, RecordNamesTheMovieBySerialSharedWithSnapshots) {
  auto bar = makeBar();
  switchToRecord(*bar);
  calls.clear();
  bar->Button_Record_click();
  // No numbered file is in the output folder yet, so the serial starts at 0000.
  EXPECT_EQ(bar->strOutputVideoFilePath(), output + "/0000.mov");
  EXPECT_EQ(calls, (std::vector<std::string>{"record " + output + "/0000.mov"}));
  EXPECT_TRUE(w.Button_Record->isHidden());
  EXPECT_FALSE(w.Button_StopRecord->isHidden());

  bar->Button_StopRecord_click();
  EXPECT_EQ(calls.back(), "finish");
  EXPECT_EQ(w.Label_RecordingDuration->text(), "00:00:00");
  EXPECT_FALSE(w.Button_Record->isHidden());
  EXPECT_TRUE(w.Button_StopRecord->isHidden());

  // A picture, not a movie, holds number 7: the next movie with the prefix "Snap" gets 0008,
  // because both kinds count in one series.
  std::ofstream(output + "/Snap0007.jpg") << "x";
  GlobalVar::sharedInstance().strSettings_Recording_FileNameSettings_Prefix_Current = "Snap";
  GlobalVar::sharedInstance().strSettings_Recording_OutputFormat_Current = "1";
  bar->Button_Record_click();
  EXPECT_EQ(bar->strOutputVideoFilePath(), output + "/Snap0008.mp4");
}

TEST_F(BottomBarControllerTest, AnOutputFormatThatWritesNoMovieRefusesRecordAndSaysWhy) {
  auto bar = makeBar();
  switchToRecord(*bar);
  // One value just past the two movie formats, one negative and one far out.
  for (const char* format : {"2", "-1", "7"}) {
    SCOPED_TRACE(format);
    GlobalVar::sharedInstance().strSettings_Recording_OutputFormat_Current = format;
    calls.clear();
    std::vector<std::string> told;
    // Answers the alert in place of a user; the text is kept for the check below.
    platform::Alert::setResponder([&](const platform::Alert& alert) {
      told.push_back(alert.messageText.toStdString());
      return platform::Alert::kFirstButtonReturn;
    });
    LogCapture log;
    bar->Button_Record_click();
    // Removed within the loop because the responder refers to told, which ends with this round.
    platform::Alert::setResponder(nullptr);
    EXPECT_TRUE(calls.empty()) << "no recording is started";
    EXPECT_FALSE(w.Button_Record->isHidden());
    EXPECT_TRUE(w.Button_StopRecord->isHidden());
    EXPECT_EQ(told, std::vector<std::string>{"The recording cannot start"});
    EXPECT_EQ(log.lines().size(), 1u);
  }
  // Nothing runs, so the function may change again.
  toggle(w.Button_FuncExpand_Snapshot);
  bar->Button_BSideExpand_Snapshot_click();
  // A refused start must not leave the controller believing that it records, or this switch would
  // be turned down as in the test of the running recording.
  EXPECT_EQ(GlobalVar::sharedInstance().nFuncExpandSelected, 1);
}

TEST_F(BottomBarControllerTest, DateNamedRecordingKeepsItsPrefix) {
  GlobalVar::sharedInstance().strSettings_Recording_FileNameSettings_Prefix_Current = "Rec";
  GlobalVar::sharedInstance().strSettings_Recording_FileNameSettings_NamedBy_Current = "1";
  auto bar = makeBar();
  switchToRecord(*bar);
  bar->Button_Record_click();
  // The prefix, eight digits of date, an underscore and six digits of time; the pattern leaves the
  // time itself open.
  EXPECT_TRUE(std::regex_match(bar->strOutputVideoFilePath(), std::regex(".*/Output/Rec[0-9]{8}_[0-9]{6}\\.mov")))
      << bar->strOutputVideoFilePath();
}

TEST_F(BottomBarControllerTest, TheFunctionCannotChangeWhileRecording) {
  auto bar = makeBar();
  switchToRecord(*bar);
  bar->Button_Record_click();
  toggle(w.Button_FuncExpand_Snapshot);
  bar->Button_BSideExpand_Snapshot_click();
  EXPECT_EQ(GlobalVar::sharedInstance().nFuncExpandSelected, 3);
  // The click had selected the Snapshot toggle; the controller takes that back, so the buttons
  // keep showing the function that is running.
  EXPECT_EQ(w.Button_FuncExpand_Snapshot->buttonState(), ButtonState_Normal);
  EXPECT_FALSE(w.Button_StopRecord->isHidden());
}

TEST_F(BottomBarControllerTest, SnapshotDeselectsThenStartsWithTheTimeOfTheClick) {
  auto bar = makeBar();
  bar->Button_Snapshot_click();
  // Stops here on a wrong count, since the lines below index the list.
  ASSERT_EQ(calls.size(), 2u);
  // The shape is deselected before the picture is started.
  EXPECT_EQ(calls[0], "deselect");
  EXPECT_TRUE(std::regex_match(calls[1], std::regex("snapshot [0-9]{8}_[0-9]{6}"))) << calls[1];
}
