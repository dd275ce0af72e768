// The upper bar: the main-mode buttons, Settings, and showing and hiding with the pointer.
#include "platform/ui/PushTransition.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/MainViewLayoutMetrics.h"
#include "workspace/settings/SettingsWindow.h"

using platform::frameOf;
using platform::setFrame;

namespace {
// Shared by showing and hiding, so the bar moves at the same pace both ways.
constexpr double kUpperBarTransitionSeconds = 0.2;
}

// Sets up the bar's buttons and their click actions. The three mode buttons can stay selected,
// while Settings cannot, as it only opens a window.
void LayoutController::initializeUI_View_USide() {
  for (KWZRAnswerButton* mode : {Button_VisualizerMode, Button_SplitScreenMode, Button_WhiteboardMode}) {
    mode->setCanSelected(true);
    mode->setHasBorder(false);
  }
  Button_Settings->setCanSelected(false);
  Button_Settings->setHasBorder(false);

  // The stored mode picks the button that starts selected: 0 visualizer, 1 split screen, 2
  // whiteboard. Any other value leaves all three normal. The click handlers pass the same numbers
  // to selectMode, so the two places must agree.
  const int mode = GlobalVar::sharedInstance().nMainMode;
  Button_VisualizerMode->setButtonState(mode == 0 ? ButtonState_Selected : ButtonState_Normal);
  Button_SplitScreenMode->setButtonState(mode == 1 ? ButtonState_Selected : ButtonState_Normal);
  Button_WhiteboardMode->setButtonState(mode == 2 ? ButtonState_Selected : ButtonState_Normal);

  Button_VisualizerMode->setAction([this](KWZRAnswerButton* sender) { Button_VisualizerMode_click(sender); });
  Button_SplitScreenMode->setAction([this](KWZRAnswerButton* sender) { Button_SplitScreenMode_click(sender); });
  Button_WhiteboardMode->setAction([this](KWZRAnswerButton* sender) { Button_WhiteboardMode_click(sender); });
  // Settings window wiring: the Settings button opens the one settings window.
  Button_Settings->setAction([this] { openSettingsWindow(Button_Settings); });
}

// Slides the bar in and places the menu button and the recording time relative to its frame. When
// the bar is already showing it returns early, so repeated calls neither replay the transition nor
// move the two views again.
void LayoutController::display_View_USide() {
  if (!View_USide->isHidden()) return;
  platform::setHiddenWithPushTransition(View_USide, false, platform::PushFrom::Top, kUpperBarTransitionSeconds);
  const platform::ViewRect bar = frameOf(View_USide);
  setFrame(Button_Menu_Visualizer, layout::frameBelowUpperBar(bar, frameOf(Button_Menu_Visualizer)));
  setFrame(View_RecordingDuration, layout::frameBelowUpperBar(bar, frameOf(View_RecordingDuration)));
}

// The counterpart of display_View_USide, with the same early return, so the two views are raised
// once for each hide.
void LayoutController::hidden_View_USide() {
  if (View_USide->isHidden()) return;
  platform::setHiddenWithPushTransition(View_USide, true, platform::PushFrom::Bottom, kUpperBarTransitionSeconds);
  const platform::ViewRect bar = frameOf(View_USide);
  setFrame(Button_Menu_Visualizer, layout::frameRaisedByUpperBar(bar, frameOf(Button_Menu_Visualizer)));
  setFrame(View_RecordingDuration, layout::frameRaisedByUpperBar(bar, frameOf(View_RecordingDuration)));
}

// Shows or hides the bar for a pointer position and returns whether it is wanted, which is true
// even if it was already showing. It can be called for every pointer move, because both branches
// do nothing when the bar is already in the right state.
bool LayoutController::update_View_USideForPointer(QPointF point_oc) {
  // The bar's present visibility is part of the test, so the same point may give a different
  // answer while the bar is showing.
  if (layout::pointerWantsUpperBar(point_oc, frameOf(View_USide), !View_USide->isHidden(), frameOf(Button_Menu_Visualizer))) {
    display_View_USide();
    return true;
  }
  hidden_View_USide();
  return false;
}

namespace {

// A click on the active mode, which the button's own toggle has just switched off, is set back.
void selectMode(int mode, KWZRAnswerButton* visualizer, KWZRAnswerButton* splitScreen, KWZRAnswerButton* whiteboard) {
  GlobalVar& g = GlobalVar::sharedInstance();
  // Written only when the mode differs, but the button states below are set regardless. Clicking
  // split screen while the mode is 1 leaves the mode alone and still puts that button back to
  // selected.
  if (g.nMainMode != mode) g.nMainMode = mode;
  visualizer->setButtonState(mode == 0 ? ButtonState_Selected : ButtonState_Normal);
  splitScreen->setButtonState(mode == 1 ? ButtonState_Selected : ButtonState_Normal);
  whiteboard->setButtonState(mode == 2 ? ButtonState_Selected : ButtonState_Normal);
}

}  // namespace

// The sender is ignored; the mode number alone decides which button ends up selected.
void LayoutController::Button_VisualizerMode_click(KWZRAnswerButton*) {
  selectMode(0, Button_VisualizerMode, Button_SplitScreenMode, Button_WhiteboardMode);
}

void LayoutController::Button_SplitScreenMode_click(KWZRAnswerButton*) {
  selectMode(1, Button_VisualizerMode, Button_SplitScreenMode, Button_WhiteboardMode);
}

void LayoutController::Button_WhiteboardMode_click(KWZRAnswerButton*) {
  selectMode(2, Button_VisualizerMode, Button_SplitScreenMode, Button_WhiteboardMode);
}
