// The grid tool and its options. The grid takes no mouse input, so it may stay on beside a
// drawing tool; it switches the drawing tools off when it comes on.
#include <QWidget>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/raster/GridLines.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/ToolOptions.h"

void LeftToolPanelController::Button_GridLines_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (m_Layout.Button_GridLines->buttonState() == ButtonState_Selected) {
    switchOffTools(Tool::GridLines);
    m_Layout.View_LSide_GridLinesExpand->show();
    g.isLSideSelected_GridLines = true;
    showChosenOption(gridOptions(m_Layout), g.nLSideSelected_GridLines.load());
  } else {
    m_Layout.View_LSide_GridLinesExpand->hide();
    g.isLSideSelected_GridLines = false;
  }
  update_GridLinesDisplay();
}

void LeftToolPanelController::gridOptionClicked(KWZRAnswerButton* option, long code) {
  if (!chooseOption(gridOptions(m_Layout), option, true)) return;
  GlobalVar::sharedInstance().nLSideSelected_GridLines = code;
  update_GridLinesDisplay();
}

void LeftToolPanelController::update_GridLinesDisplay() {
  GlobalVar& g = GlobalVar::sharedInstance();
  // Drawn at the clip size of now; a later resize keeps these lines until the next redraw.
  matGridLinesLayer_Visualizer = makeGridLinesLayer(m_Layout.nCurrent_ClipViewW_Visualizer, m_Layout.nCurrent_ClipViewH_Visualizer,
                                                    g.isLSideSelected_GridLines.load(), g.nLSideSelected_GridLines.load());
  m_Drawing.convert_matGridLinesLayer_Visualizer_to_NSImage();
  m_Drawing.draw_GridLinesLayer_Visualizer();
}
