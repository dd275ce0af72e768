#pragma once
// Owns the bottom bar's behaviour: the function shown (Snapshot or Record, GlobalVar's
// nFuncExpandSelected), the expand panel, the capture buttons, and the tool buttons' enabled
// states saved around the Record function. Main thread only; it borrows the widgets.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"
#include "platform/foundation/Guarded.h"

class KWZRAnswerButton;

class BottomBarController {
 public:
  struct Widgets {
    QWidget* View_BSide = nullptr;
    KWZRAnswerButton* Button_Snapshot = nullptr;
    KWZRAnswerButton* Button_Record = nullptr;
    KWZRAnswerButton* Button_StopRecord = nullptr;
    KWZRAnswerButton* Button_BSideExpand = nullptr;
    QWidget* View_BSide_Expand = nullptr;
    KWZRAnswerButton* Button_FuncExpand_Snapshot = nullptr;
    KWZRAnswerButton* Button_FuncExpand_Record = nullptr;
    QWidget* View_RecordingDuration = nullptr;
    QLabel* Label_RecordingDuration = nullptr;
  };
  // The twelve tool buttons from Button_Mask to Button_ClearAll in panel order; the colour
  // swatches are hidden and shown right after Button_ColorOption.
  struct ToolButtons {
    std::vector<QWidget*> buttons;
    QWidget* Button_ColorOption = nullptr;
    std::vector<QWidget*> swatches;
  };
  // One tool as the switch to Record turns it off, in panel order: its expand panel (if any)
  // is hidden; then, only when the tool is on, its flag goes off, its button to state 0 and
  // its own clean-up runs.
  struct ToolSwitchOff {
    QWidget* expandPanel = nullptr;
    platform::SharedField<bool>* flag = nullptr;
    KWZRAnswerButton* button = nullptr;
    std::function<void()> cleanUp;
  };
  // Why no snapshot or recording can be taken now: a message and its details.
  struct NoCameraNotice {
    std::string message;
    std::string informative;
  };
  struct Actions {
    // What the user is told instead of a snapshot or a recording while no camera runs; nothing
    // while one does.
    std::function<std::optional<NoCameraNotice>()> noCameraNotice;
    std::function<void()> deselecting_ShapeObj;
    // Starts a snapshot whose temporary photos are named by the date-time text.
    std::function<void(const std::string& dateTimeText)> startSnapshot;
    // Starts recording into a movie that ends up under the name promised to it; stops it.
    std::function<void(CaptureNamePromise outputVideoFile)> startRecording;
    std::function<void()> finishRecording;
    std::function<void()> draw_AllPaintObjs;
    std::function<void()> draw_Clear_AllPaintObjsLayer;
    std::function<void()> display_View_LSide;  // with the panel's arrows
    std::function<void()> hidden_View_LSide;
  };

  BottomBarController(Widgets widgets, ToolButtons tools, std::vector<ToolSwitchOff> toolsOff, Actions actions);

  // Set-up, once: button looks, the function choices' states, the panel hidden, the buttons
  // placed, the actions connected.
  void initializeUI_View_BSide();
  void update_BSide_Component();

  void Button_BSide_Expand_click();
  void display_View_BSide_Expand();
  void hidden_View_BSide_Expand();
  void Button_BSideExpand_Snapshot_click();
  void Button_BSideExpand_Record_click();
  void Button_Snapshot_click();
  void Button_Record_click();
  void Button_StopRecord_click();
  // The recording ended without Stop (camera lost, writer failure): the bar shows Record again
  // with the label reset, as after Stop.
  void recordingEndedByItself();

  void restore_LSideBtn_Status();
  void disable_LSideBtn_in_Recording();
  void enable_LSideBtn_out_Recording();

  // The path the last Record press named.
  const std::string& strOutputVideoFilePath() const { return strOutputVideoFilePath_; }

 private:
  // Tells the user, and the log, why Record did not start.
  void refuseRecording(int outputFormat);
  // Without a camera a press takes nothing: the user learns why. True when it told.
  bool toldNoCamera(const char* press);
  // Stop's end of a recording: Record shown in its place, the label at "00:00:00".
  void showRecordButton();

  Widgets w_;
  ToolButtons tools_;
  std::vector<ToolSwitchOff> toolsOff_;
  Actions actions_;
  std::vector<bool> savedToolEnabled_;
  bool hasSavedToolStates_ = false;
  // From Record to Stop. The function cannot change meanwhile, or Stop would be hidden with
  // the movie still being written.
  bool isRecording_ = false;
  std::string strOutputVideoFilePath_;
};
