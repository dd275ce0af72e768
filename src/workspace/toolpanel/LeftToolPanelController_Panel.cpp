// Showing and hiding the panel, and the PIP button.
#include "camera/capture/CaptureController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PushTransition.h"
#include "platform/ui/ViewGeometry.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"

namespace {

constexpr double kPanelTransitionSeconds = 0.1;
// The camera-menu button keeps this gap to the shown panel's right edge.
constexpr double kMenuButtonGap = 15;

}  // namespace

void LeftToolPanelController::display_View_LSide() {
  QWidget* panel = m_Layout.View_LSide;
  // isHidden() reads the panel's own flag, so the test also works while the window is not on
  // screen.
  if (!panel->isHidden()) return;
  platform::setHiddenWithPushTransition(panel, false, platform::PushFrom::Left, kPanelTransitionSeconds);
  const platform::ViewRect frame = platform::frameOf(panel);
  QWidget* menu = m_Layout.Button_Menu_Visualizer;
  // A panel at x 0 with a width of 60 puts the menu button at 0 + 60 + 15 = 75; its height in the
  // window is kept.
  platform::setFrameOrigin(menu, {frame.x + frame.width + kMenuButtonGap, platform::frameOf(menu).y});
}

void LeftToolPanelController::hidden_View_LSide() {
  QWidget* panel = m_Layout.View_LSide;
  // The menu button is moved relative to where it stands, so a second run on a hidden panel would
  // push it left again. From 75 with a panel 60 wide it goes to 15, which keeps the gap.
  if (panel->isHidden()) return;
  platform::setHiddenWithPushTransition(panel, true, platform::PushFrom::Right, kPanelTransitionSeconds);
  QWidget* menu = m_Layout.Button_Menu_Visualizer;
  const platform::ViewRect frame = platform::frameOf(menu);
  platform::setFrameOrigin(menu, {frame.x - platform::frameOf(panel).width, frame.y});
}

// The two arrows swap places so that the visible one offers the opposite move.
void LeftToolPanelController::Button_LSide_ArrowLeft_click() {
  hidden_View_LSide();
  m_Layout.Button_LSide_ArrowLeft->hide();
  m_Layout.Button_LSide_ArrowRight->show();
}

void LeftToolPanelController::Button_LSide_ArrowRight_click() {
  display_View_LSide();
  m_Layout.Button_LSide_ArrowLeft->show();
  m_Layout.Button_LSide_ArrowRight->hide();
}

// The button has already toggled when its action runs, so its state is the wanted one.
void LeftToolPanelController::Button_LSide_PIP_click() {
  const bool on = m_Layout.Button_PIP->buttonState() == ButtonState_Selected;
  // The picture itself is sized, filled and moved by the frame path.
  m_Layout.ImageView_VisualizerPIP->setVisible(on);
  m_Capture.switchVisualizerPIP(on);
}
