// Tooltips of the main window's controls, on or off by the Show Tooltip setting at start.
#include <utility>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

namespace {

// The widgets with a tooltip, in the order they are set, with the key of each text.
std::vector<std::pair<QWidget*, const char*>> tooltipTable(const LayoutController& v) {
  // One table serves both switching on and switching off, so the widgets that get a text are
  // exactly those that are cleared; a new tooltip needs only a new row. The rows copy the
  // controller's pointers at the time of the call, so the widgets must already be created. A null
  // pointer is allowed, since both loops skip it. The keys are passed to the string lookup as
  // written, so a changed spelling here must be matched in the localized strings.
  return {
      {v.Button_VisualizerMode, "Tooltip_Visualizer"},
      {v.Button_Settings, "Tooltip_Settings"},
      {v.Button_PIP, "Tooltip_PIP"},
      {v.Button_Mask, "Tooltip_Mark"},
      {v.Button_Highlight, "Tooltip_Spotlight"},
      {v.Button_LSide_HighlightCircle, "Tooltip_Spotlight_Circle"},
      {v.Button_LSide_Highlight, "Tooltip_Spotlight_Rectangle"},
      {v.Button_AdjBlack_Visualizer, "Tooltip_AdujstBlackMask"},
      {v.Button_AdjTransparent_Visualizer, "Tooltip_AdjustTransparentMask"},
      {v.ImageView_AdjScale_Visualizer, "Tooltip_AdjustScaling"},
      {v.Button_AdjCancel_Visualizer, "Tooltip_AdjustCancel"},
      {v.Button_GridLines, "Tooltip_GridLines"},
      {v.Button_Select, "Tooltip_Select"},
      {v.Button_Move, "Tooltip_Move"},
      {v.Button_Shape, "Tooltip_Shape"},
      {v.Button_LSide_Shape_SquareLine, "Tooltip_Shape_SquareLine"},
      {v.Button_LSide_Shape_Square, "Tooltip_Shape_Square"},
      {v.Button_LSide_Shape_RoundLine, "Tooltip_Shape_RoundLine"},
      {v.Button_LSide_Shape_Round, "Tooltip_Shape_Round"},
      {v.Button_LSide_Shape_TriangleLine, "Tooltip_Shape_TriangleLine"},
      {v.Button_LSide_Shape_Triangle, "Tooltip_Shape_Triangle"},
      {v.Button_LSide_Shape_Line, "Tooltip_Shape_Line"},
      {v.Button_LSide_Shape_DottedLine, "Tooltip_Shape_DottedLine"},
      {v.Button_LSide_Shape_SingleArrow, "Tooltip_Shape_SingleArrow"},
      {v.Button_LSide_Shape_DoubleArrow, "Tooltip_Shape_DoubleArrow"},
      {v.Button_Pen, "Tooltip_Pen"},
      {v.Button_LSide_Pen_SmoothPen, "Tooltip_Pen_SmoothPen"},
      {v.Button_LSide_Pen_HighlighterPen, "Tooltip_Pen_HighlighterPen"},
      {v.Button_LSide_Pen_DisappearInk, "Tooltip_Pen_DisappearingInk"},
      {v.Button_Eraser, "Tooltip_Eraser"},
      {v.Button_LineOption, "Tooltip_LineOption"},
      {v.Button_ColorOption, "Tooltip_ColorOption"},
      {v.Button_Text, "Tooltip_Text"},
      {v.Button_ClearAll, "Tooltip_ClearAll"},
      {v.Button_Output, "Tooltip_Output"},
      {v.Button_Open, "Tooltip_Open"},
      {v.Button_Snapshot, "Tooltip_Snapshot"},
      {v.Button_Menu_Visualizer, "Tooltip_Menu_Visualizer"},
  };
}

}  // namespace

// Applies the setting to every widget in the table in one pass. The value is read only during this
// call, so a later change shows up only when it runs again.
void LayoutController::setupTooltips() {
  // The setting is held as text and converted to a number. Exactly 1 switches the tooltips on; 0,
  // 2 or any other number takes the disable branch.
  if (platform::intValue(GlobalVar::sharedInstance().strSettings_General_ShowTooltip_Current.get()) == 1)
    setupTooltips_Enable();
  else
    setupTooltips_Disable();
}

// Looks up each text afresh and replaces whatever tooltip the widget had, so repeated calls are
// harmless.
void LayoutController::setupTooltips_Enable() {
  for (const auto& [widget, key] : tooltipTable(*this))
    if (widget) widget->setToolTip(QString::fromStdString(platform::localizedString(key, "")));
}

// Qt shows no tooltip for an empty string, so this also removes texts set by an earlier enable.
void LayoutController::setupTooltips_Disable() {
  for (const auto& [widget, key] : tooltipTable(*this))
    if (widget) widget->setToolTip(QString());
}
