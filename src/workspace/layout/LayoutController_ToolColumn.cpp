// The tool column follows the clip-view height, centred on it.
#include <QLabel>

#include "platform/ui/ColorWell.h"
#include "platform/ui/ViewGeometry.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/MainViewLayoutMetrics.h"

using platform::frameOf;
using platform::setFrameOrigin;

namespace {

// Changes only the vertical position; x is read back from the current frame.
void setY(QWidget* view, double y) { setFrameOrigin(view, {frameOf(view).x, y}); }

}  // namespace

// Works from the stored clip height, so a caller must update nCurrent_ClipViewH_Visualizer first,
// as the resize handler does.
void LayoutController::update_LSideButtonPos() {
  placeToolColumn(static_cast<float>(layout::columnTop(nCurrent_ClipViewH_Visualizer)));
}

// T is the y of the topmost button. Y grows upward here, so lower controls get smaller values.
void LayoutController::placeToolColumn(float T) {
  // Each expand panel keeps its offset below its button; the panels sit at a fixed x.
  struct Slot {
    // The button's place in the table decides its height in the column.
    KWZRAnswerButton* button;
    // Null for a button without an expand panel.
    QWidget* panel;
    double panelDrop;
  };
  // Reordering rows reorders the column on screen. The loop below has a fixed bound of 10, which
  // must change together with the number of rows.
  const Slot columnSlots[] = {
      {Button_PIP, nullptr, 0},          {Button_Mask, View_LSide_MaskExpand, 5},
      {Button_Highlight, View_LSide_HighlightExpand, 5}, {Button_GridLines, View_LSide_GridLinesExpand, 157},
      {Button_Select, nullptr, 0},       {Button_Move, nullptr, 0},
      {Button_Shape, View_LSide_ShapeExpand, 5},         {Button_Pen, View_LSide_PenExpand, 107},
      {Button_Eraser, View_LSide_EraserExpand, 35},      {Button_LineOption, View_LSide_LineOptionExpand, 35},
  };
  for (int k = 0; k < 10; ++k) {
    // Button_GridLines has k = 3, so it sits three slot steps below T and its panel 157 below
    // that.
    const double y = T - layout::kSlotStep * k;
    setY(columnSlots[k].button, y);
    columnSlots[k].button->show();
    if (columnSlots[k].panel) setFrameOrigin(columnSlots[k].panel, {layout::kExpandX, y - columnSlots[k].panelDrop});
  }

  // With T = 600 the colour button and well go to 150, the two labels to 177 and 170, and
  // Button_ClearAll to 105.
  const double colourY = T - 450;
  setY(Button_ColorOption, colourY);
  setY(ColorWell_ColorOption, colourY);
  ColorWell_ColorOption->hide();
  setY(TextField_ColorOptionL1, colourY + 27);
  setY(TextField_ColorOptionL2, colourY + 20);
  // While the waiting spinner holds the colour button disabled, a resize therefore keeps both
  // labels hidden.
  TextField_ColorOptionL1->setVisible(Button_ColorOption->isEnabled());
  TextField_ColorOptionL2->setVisible(Button_ColorOption->isEnabled());

  Button_Text->hide();
  setY(Button_ClearAll, T - 495);
  Button_ClearAll->show();
}
