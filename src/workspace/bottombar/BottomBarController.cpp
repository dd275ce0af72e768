/*
 * Runs the capture side of the bottom bar: the choice between snapshot and recording, and the
 * buttons that start or stop them. The choice lives in GlobalVar as nFuncExpandSelected, and
 * update_BSide_Component shows the button that matches it; isRecording_ locks the choice while a
 * recording runs. Switching to Record turns the tools off and saves which buttons were enabled,
 * and switching back restores them. Work outside the bar goes through the Actions callbacks, each
 * tested before it is called. initializeUI_View_BSide connects the buttons, so clicks reach this
 * class only after it has run.
 */
#include "workspace/bottombar/BottomBarController.h"

#include "camera/naming/CaptureFileNaming.h"
#include "camera/recording/RecordingRules.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Alert.h"
#include "platform/ui/PushTransition.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"

namespace {

// Values of nFuncExpandSelected. With any other value neither choice is marked and
// update_BSide_Component leaves the capture buttons as they are.
constexpr int FuncExpand_Snapshot = 1;
constexpr int FuncExpand_Record = 3;
constexpr double kExpandTransitionSeconds = 0.1;

// Uses the sizes at the time of the call, so a bar resized later needs another call. Half pixels
// are cut off: a button 47 wide in a bar 200 wide lands at 76, not 76.5.
void centreIn(QWidget* button, const QWidget* bar) {
  button->move(static_cast<int>((bar->width() - button->width()) * 0.5),
               static_cast<int>((bar->height() - button->height()) * 0.5));
}

}  // namespace

BottomBarController::BottomBarController(Widgets widgets, ToolButtons tools, std::vector<ToolSwitchOff> toolsOff,
                                         Actions actions)
    : w_(widgets), tools_(std::move(tools)), toolsOff_(std::move(toolsOff)), actions_(std::move(actions)) {}

void BottomBarController::initializeUI_View_BSide() {
  // A KWZRAnswerButton starts out as a toggle, so these four must be told not to stay selected
  // after a click.
  for (KWZRAnswerButton* button : {w_.Button_Snapshot, w_.Button_Record, w_.Button_StopRecord, w_.Button_BSideExpand}) {
    button->setCanSelected(false);
    button->setHasBorder(false);
  }
  w_.Button_FuncExpand_Snapshot->setCanSelected(true);
  w_.Button_FuncExpand_Snapshot->setHasBorder(false);
  w_.Button_FuncExpand_Snapshot->setTitle(QString::fromStdString(platform::localizedString("Snapshot")));
  w_.Button_FuncExpand_Record->setCanSelected(true);
  w_.Button_FuncExpand_Record->setHasBorder(false);
  w_.Button_FuncExpand_Record->setTitle(QString::fromStdString(platform::localizedString("Record")));

  const int function = GlobalVar::sharedInstance().nFuncExpandSelected;
  w_.Button_FuncExpand_Snapshot->setButtonState(function == FuncExpand_Snapshot ? ButtonState_Selected : ButtonState_Normal);
  w_.Button_FuncExpand_Record->setButtonState(function == FuncExpand_Record ? ButtonState_Selected : ButtonState_Normal);

  hidden_View_BSide_Expand();
  update_BSide_Component();

  // The lambdas hold a bare this, so the controller must still exist whenever one of these buttons
  // sends its action.
  w_.Button_BSideExpand->setAction([this] { Button_BSide_Expand_click(); });
  w_.Button_FuncExpand_Snapshot->setAction([this] { Button_BSideExpand_Snapshot_click(); });
  w_.Button_FuncExpand_Record->setAction([this] { Button_BSideExpand_Record_click(); });
  w_.Button_Snapshot->setAction([this] { Button_Snapshot_click(); });
  w_.Button_Record->setAction([this] { Button_Record_click(); });
  w_.Button_StopRecord->setAction([this] { Button_StopRecord_click(); });
}

// Under Record this shows the Record button and hides Stop, so it must not run during a recording;
// both choice handlers test isRecording_ first.
void BottomBarController::update_BSide_Component() {
  switch (GlobalVar::sharedInstance().nFuncExpandSelected) {
    case FuncExpand_Snapshot:
      w_.Button_Record->hide();
      w_.Button_StopRecord->hide();
      centreIn(w_.Button_Snapshot, w_.View_BSide);
      w_.Button_Snapshot->show();
      break;
    case FuncExpand_Record:
      w_.Button_Snapshot->hide();
      centreIn(w_.Button_Record, w_.View_BSide);
      // Stop takes the geometry Record has just been given, so the two swap in place; copied
      // before centreIn it would get the old position.
      w_.Button_StopRecord->setGeometry(w_.Button_Record->geometry());
      w_.Button_Record->show();
      w_.Button_StopRecord->hide();
      break;
    default:
      break;
  }
}

void BottomBarController::Button_BSide_Expand_click() {
  if (w_.View_BSide_Expand->isHidden())
    display_View_BSide_Expand();
  else
    hidden_View_BSide_Expand();
}

void BottomBarController::display_View_BSide_Expand() {
  if (!w_.View_BSide_Expand->isHidden()) return;
  platform::setHiddenWithPushTransition(w_.View_BSide_Expand, false, platform::PushFrom::Bottom, kExpandTransitionSeconds);
  w_.View_BSide_Expand->raise();
}

void BottomBarController::hidden_View_BSide_Expand() {
  // Returning early keeps the closing transition from playing on a panel that is already closed.
  if (w_.View_BSide_Expand->isHidden()) return;
  platform::setHiddenWithPushTransition(w_.View_BSide_Expand, true, platform::PushFrom::Top, kExpandTransitionSeconds);
}

// The toggle has changed its own state before this runs. Coming from Record it reads 3 and the
// switch goes ahead; the active choice clicked again reads 0 and is set back to 3. During a
// recording the state is likewise put back to match nFuncExpandSelected.
void BottomBarController::Button_BSideExpand_Snapshot_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (w_.Button_FuncExpand_Snapshot->buttonState() == ButtonState_Selected && !isRecording_) {
    g.nFuncExpandSelected = FuncExpand_Snapshot;
    w_.Button_FuncExpand_Record->setButtonState(ButtonState_Normal);
    update_BSide_Component();
    w_.View_RecordingDuration->hide();
    if (actions_.draw_AllPaintObjs) actions_.draw_AllPaintObjs();
    enable_LSideBtn_out_Recording();
    if (actions_.display_View_LSide) actions_.display_View_LSide();
  } else {
    // The active choice clicked again, or a recording is running: the choices stay as they are.
    w_.Button_FuncExpand_Snapshot->setButtonState(g.nFuncExpandSelected == FuncExpand_Snapshot ? ButtonState_Selected
                                                                                               : ButtonState_Normal);
  }
  hidden_View_BSide_Expand();
}

void BottomBarController::Button_BSideExpand_Record_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (w_.Button_FuncExpand_Record->buttonState() == ButtonState_Selected && !isRecording_) {
    g.nFuncExpandSelected = FuncExpand_Record;
    w_.Button_FuncExpand_Snapshot->setButtonState(ButtonState_Normal);
    update_BSide_Component();
    w_.View_RecordingDuration->show();
    w_.View_RecordingDuration->raise();
    // Tools still in use are switched off here, before their buttons are disabled below and the
    // user can no longer do it.
    restore_LSideBtn_Status();
    if (actions_.draw_Clear_AllPaintObjsLayer) actions_.draw_Clear_AllPaintObjsLayer();
    disable_LSideBtn_in_Recording();
    if (actions_.hidden_View_LSide) actions_.hidden_View_LSide();
  } else {
    w_.Button_FuncExpand_Record->setButtonState(g.nFuncExpandSelected == FuncExpand_Record ? ButtonState_Selected
                                                                                           : ButtonState_Normal);
  }
  hidden_View_BSide_Expand();
}

void BottomBarController::restore_LSideBtn_Status() {
  for (const ToolSwitchOff& tool : toolsOff_) {
    if (tool.expandPanel && !tool.expandPanel->isHidden()) tool.expandPanel->hide();
    // An open panel has been closed by now even if its tool is off; the button reset and cleanUp
    // are for a tool whose flag was set.
    if (!tool.flag || !tool.flag->load()) continue;
    tool.flag->store(false);
    if (tool.button) tool.button->setButtonState(ButtonState_Normal);
    if (tool.cleanUp) tool.cleanUp();
  }
}

// Must not run twice without enable_LSideBtn_out_Recording in between, or the second pass would
// save every button as disabled. The Record handler keeps to this, since a click on the active
// choice takes its other branch.
void BottomBarController::disable_LSideBtn_in_Recording() {
  savedToolEnabled_.clear();
  // The flags are read in a loop of their own because disabling a Qt widget also disables its
  // children, which could falsify a flag read later.
  for (QWidget* button : tools_.buttons) savedToolEnabled_.push_back(button->isEnabled());
  hasSavedToolStates_ = true;
  for (QWidget* button : tools_.buttons) {
    button->setEnabled(false);
    if (button == tools_.Button_ColorOption)
      for (QWidget* swatch : tools_.swatches) swatch->hide();
  }
}

void BottomBarController::enable_LSideBtn_out_Recording() {
  // Nothing was saved before the first switch to Record: the buttons stay as they are.
  if (!hasSavedToolStates_) return;
  // Flags and buttons are paired by index, so tools_.buttons must keep its order between saving
  // and restoring.
  for (std::size_t i = 0; i < tools_.buttons.size() && i < savedToolEnabled_.size(); ++i) {
    tools_.buttons[i]->setEnabled(savedToolEnabled_[i]);
    if (tools_.buttons[i] == tools_.Button_ColorOption)
      for (QWidget* swatch : tools_.swatches) swatch->show();
  }
}

// Returns true when the press must be dropped, after logging it and telling the user. An empty
// notice, or no noCameraNotice callback at all, lets the press go on.
bool BottomBarController::toldNoCamera(const char* press) {
  const std::optional<NoCameraNotice> notice = actions_.noCameraNotice ? actions_.noCameraNotice() : std::nullopt;
  if (!notice) return false;
  platform::systemLog(platform::format("<* %s: no camera is running *>", press));
  platform::runAlert({platform::AlertStyle::Warning, notice->message, notice->informative, {platform::localizedString("OK")}},
                     w_.View_BSide->window());
  return true;
}

void BottomBarController::Button_Snapshot_click() {
  if (toldNoCamera("Snapshot")) return;
  if (actions_.deselecting_ShapeObj) actions_.deselecting_ShapeObj();
  // The time is taken at the press and handed over, so however long startSnapshot takes, the
  // string stays the same.
  const std::string dateTime = funcGetCurrentDateTimeStringForCapture();
  if (actions_.startSnapshot) actions_.startSnapshot(dateTime);
}

// Every check that can refuse comes before a file name is promised or a button changes, so a
// refused press leaves the bar as it was.
void BottomBarController::Button_Record_click() {
  if (toldNoCamera("Record")) return;
  GlobalVar& g = GlobalVar::sharedInstance();
  const int outputFormat = platform::intValue(g.strSettings_Recording_OutputFormat_Current.get());
  // No movie is written in such a format: the bar would show Stop over a recording that never
  // runs, so Record stays and the user learns why.
  if (!recordingFileType(outputFormat)) {
    refuseRecording(outputFormat);
    return;
  }
  CaptureFileRequest request;
  request.folder = g.stringOfPath_Output.get();
  request.prefix = g.strSettings_Recording_FileNameSettings_Prefix_Current.get();
  request.prefixWithDateTime = true;
  // Values the settings window does not offer fall back to the first choice of each.
  request.namedBy = platform::intValue(g.strSettings_Recording_FileNameSettings_NamedBy_Current.get()) == 1
                        ? CaptureNamedBy::DateTime
                        : CaptureNamedBy::SerialNumber;
  // A setting of 1 gives .mp4; any other format that passed the recordingFileType test gives .mov.
  request.extension = platform::intValue(g.strSettings_Recording_OutputFormat_Current.get()) == 1 ? ".mp4" : ".mov";
  // Promised at once: a recording started while this one is still being finished counts it.
  CaptureNamePromise name = promiseNextCaptureFile(request);
  // The path is read now because name is moved into startRecording below.
  strOutputVideoFilePath_ = name.path();

  hidden_View_BSide_Expand();
  w_.Button_Record->hide();
  w_.Button_StopRecord->show();
  // Set before startRecording, so that if the recording ends within that call,
  // recordingEndedByItself still finds it true and brings Record back.
  isRecording_ = true;
  if (actions_.startRecording) actions_.startRecording(std::move(name));
}

void BottomBarController::refuseRecording(int outputFormat) {
  platform::systemLog(platform::format("<* Record refused: output format %d writes no movie *>", outputFormat));
  platform::Alert alert;
  alert.alertStyle = platform::Alert::Style::Warning;
  alert.messageText = QString::fromStdString(platform::localizedString("The recording cannot start"));
  alert.informativeText = QString::fromStdString(platform::localizedString(
      "The chosen recording output format writes no movie. Choose QuickTime Movie (.mov) or MPEG-4 (.mp4) in the "
      "Recording settings."));
  alert.addButtonWithTitle(QString::fromStdString(platform::localizedString("OK")));
  alert.runModal(w_.View_BSide->window());
}

// The buttons are reset even without a finishRecording callback. Should that call report the end
// itself, showRecordButton runs twice with the same outcome.
void BottomBarController::Button_StopRecord_click() {
  if (actions_.finishRecording) actions_.finishRecording();
  showRecordButton();
}

// A report that comes after Stop finds isRecording_ false and does nothing; otherwise it could
// bring up the Record button after the user has switched to Snapshot.
void BottomBarController::recordingEndedByItself() {
  if (isRecording_) showRecordButton();
}

// Clearing isRecording_ also unlocks the choice between Snapshot and Record.
void BottomBarController::showRecordButton() {
  isRecording_ = false;
  w_.Label_RecordingDuration->setText("00:00:00");
  w_.Button_StopRecord->hide();
  w_.Button_Record->show();
}
