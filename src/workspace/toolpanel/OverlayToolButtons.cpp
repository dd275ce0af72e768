/*
 * Turns clicks on the overlay buttons into changes of the shared GlobalVar flags and codes, then
 * has OverlayController refresh the display. Switching on clears the other overlay's flag,
 * switches the drawing tools off through the left panel, prepares the overlay object and finally
 * locks the other buttons; switching off undoes the lock. The variant buttons and the adjust
 * controls change only the stored code of the overlay. In each path the flag or code is written
 * before the display update, and connectActions() has to run before a click can have an effect.
 */
#include "workspace/toolpanel/OverlayToolButtons.h"

#include <QLabel>

#include "annotation/drawing/DrawingController.h"
#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayController.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"

namespace {

bool isOn(const KWZRAnswerButton* button) { return button->buttonState() == ButtonState_Selected; }

// The hover button redraws only on a change of state: off and on again shows the new images now.
void showSelectedAgain(KWZRAnswerButton* button) {
  button->setButtonState(ButtonState_Normal);
  button->setButtonState(ButtonState_Selected);
}

}  // namespace

// Only keeps the references; unlike LeftToolPanelController, the constructor wires nothing, so
// connectActions() must be called separately. All four objects have to outlive this one.
OverlayToolButtons::OverlayToolButtons(LayoutController& layout, LeftToolPanelController& panel,
                                       DrawingController& drawing, OverlayController& overlays)
    : m_Layout(layout), m_Panel(panel), m_Drawing(drawing), m_Overlays(overlays) {}

void OverlayToolButtons::connectActions() {
  LayoutController& l = m_Layout;
  // The layout's set-up has hidden the adjust controls; they are drawn without a border.
  for (KWZRAnswerButton* push : {l.Button_AdjBlack_Visualizer, l.Button_AdjTransparent_Visualizer, l.Button_AdjCancel_Visualizer})
    push->setHasBorder(false);
  l.Button_Mask->setAction([this] { Button_Mask_click(); });
  l.Button_Highlight->setAction([this] { Button_Highlight_click(); });
  l.Button_LSide_Mask->setAction([this] { Button_LSide_Mask_click(); });
  l.Button_LSide_MaskTransparent->setAction([this] { Button_LSide_MaskTransparent_click(); });
  l.Button_LSide_HighlightCircle->setAction([this] { Button_LSide_HighlightCircle_click(); });
  l.Button_LSide_Highlight->setAction([this] { Button_LSide_Highlight_click(); });
  l.Button_AdjBlack_Visualizer->setAction([this] { Button_AdjBlack_Visualizer_click(); });
  l.Button_AdjTransparent_Visualizer->setAction([this] { Button_AdjTransparent_Visualizer_click(); });
  l.Button_AdjCancel_Visualizer->setAction([this] { Button_AdjCancel_Visualizer_click(); });
}

// The overlay's own button is skipped so that the user can click it again to switch the overlay
// off. The other overlay's button is in the list too: with the mask on, eight of the nine buttons
// are locked, Button_Highlight among them.
void OverlayToolButtons::setOtherToolsEnabled(KWZRAnswerButton* overlayButton, bool enabled) {
  LayoutController& l = m_Layout;
  for (KWZRAnswerButton* b : {l.Button_Mask, l.Button_Highlight, l.Button_GridLines, l.Button_Select, l.Button_Move,
                              l.Button_Shape, l.Button_Pen, l.Button_Eraser, l.Button_LineOption})
    if (b != overlayButton) b->setEnabled(enabled);
  l.TextField_ColorOptionL1->setVisible(enabled);
  l.TextField_ColorOptionL2->setVisible(enabled);
  l.Button_ColorOption->setEnabled(enabled);
  l.Button_Text->setEnabled(enabled);
  l.Button_ClearAll->setEnabled(enabled);
}

void OverlayToolButtons::Button_Mask_click() {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();
  // The button has toggled before this runs, so a state other than selected means the user has
  // just switched the mask off.
  if (!isOn(l.Button_Mask)) {
    switchOffMask();
    return;
  }
  // At most one overlay flag may be set. The adjust controls test the mask first and would not
  // reach a highlight that was on as well.
  if (g.isLSideSelected_Highlight.load()) {
    g.isLSideSelected_Highlight = false;
    l.Button_Highlight->setButtonState(ButtonState_Normal);
  }
  // Must be read before switchOffTools(), which clears this flag.
  const bool selectWasOn = g.isLSideSelected_Select.load();
  m_Panel.switchOffTools(LeftToolPanelController::Tool::Mask);
  // The painted objects are drawn again only when deselectPaintObj() reports true, which saves a
  // redraw when Select was off.
  if (selectWasOn && m_Drawing.annotation.deselectPaintObj()) m_Drawing.draw_AllPaintObjs();
  m_Overlays.prepareMaskObj();
  l.View_LSide_MaskExpand->show();
  g.isLSideSelected_Mask = true;
  // Lights the variant chosen last time, since the code is kept while the mask is off.
  showMaskVariant(g.nLSideSelected_Mask.load());
  m_Overlays.update_MaskDisplay();
  // Comes after switchOffTools(), so the tools are already reset when their buttons are locked.
  setOtherToolsEnabled(l.Button_Mask, false);
}

// Only lights the buttons; storing the code is left to the caller. A code that is neither of the
// two leaves both buttons as they are.
void OverlayToolButtons::showMaskVariant(long code) {
  LayoutController& l = m_Layout;
  if (code == ObjType_Mask) {
    l.Button_LSide_Mask->setButtonState(ButtonState_Selected);
    l.Button_LSide_MaskTransparent->setButtonState(ButtonState_Normal);
  } else if (code == ObjType_MaskTransparent) {
    l.Button_LSide_Mask->setButtonState(ButtonState_Normal);
    l.Button_LSide_MaskTransparent->setButtonState(ButtonState_Selected);
  }
}

// Follows the same order as Button_Mask_click(), with the flags and panels of the highlight.
void OverlayToolButtons::Button_Highlight_click() {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();
  if (!isOn(l.Button_Highlight)) {
    switchOffHighlight();
    return;
  }
  if (g.isLSideSelected_Mask.load()) {
    g.isLSideSelected_Mask = false;
    l.Button_Mask->setButtonState(ButtonState_Normal);
  }
  const bool selectWasOn = g.isLSideSelected_Select.load();
  m_Panel.switchOffTools(LeftToolPanelController::Tool::Highlight);
  if (selectWasOn && m_Drawing.annotation.deselectPaintObj()) m_Drawing.draw_AllPaintObjs();
  m_Overlays.prepareHighlightObj();
  l.View_LSide_HighlightExpand->show();
  g.isLSideSelected_Highlight = true;
  const long code = g.nLSideSelected_Highlight.load();
  // Four codes share two buttons: the button shows the shape, circle or rectangle, while black or
  // transparent is chosen with the adjust controls. Both circle codes therefore light
  // Button_LSide_HighlightCircle.
  if (code == ObjType_HighlightCircleBlack || code == ObjType_HighlightCircleTransparent) {
    l.Button_LSide_HighlightCircle->setButtonState(ButtonState_Selected);
    l.Button_LSide_Highlight->setButtonState(ButtonState_Normal);
  } else if (code == ObjType_HighlightRectBlack || code == ObjType_HighlightRectTransparent) {
    l.Button_LSide_HighlightCircle->setButtonState(ButtonState_Normal);
    l.Button_LSide_Highlight->setButtonState(ButtonState_Selected);
  }
  m_Overlays.update_HighlightDisplay();
  setOtherToolsEnabled(l.Button_Highlight, false);
}

void OverlayToolButtons::switchOffMask() {
  LayoutController& l = m_Layout;
  l.View_LSide_MaskExpand->hide();
  GlobalVar::sharedInstance().isLSideSelected_Mask = false;
  // After a click on the button itself it is already normal, but a call from the cancel control
  // finds it still selected.
  l.Button_Mask->setButtonState(ButtonState_Normal);
  // Unlocks the other tools without looking at the highlight, so the callers in this class first
  // make sure that the mask is the overlay concerned.
  setOtherToolsEnabled(l.Button_Mask, true);
  m_Overlays.update_MaskDisplay();
}

void OverlayToolButtons::switchOffHighlight() {
  LayoutController& l = m_Layout;
  l.View_LSide_HighlightExpand->hide();
  GlobalVar::sharedInstance().isLSideSelected_Highlight = false;
  l.Button_Highlight->setButtonState(ButtonState_Normal);
  // Button_Highlight was never locked by its own overlay, so it is again the one left out.
  setOtherToolsEnabled(l.Button_Highlight, true);
  m_Overlays.update_HighlightDisplay();
}

// Makes two toggle buttons act as a pair in which one is always chosen. Clicking the transparent
// mask while the plain one is chosen sets the plain button to normal, stores
// ObjType_MaskTransparent, gives Button_Mask the "MaskTransparent" images and refreshes the mask.
void OverlayToolButtons::variantClicked(bool spotlight, KWZRAnswerButton* clicked, KWZRAnswerButton* sibling,
                                        long code, const char* imageFamily) {
  if (!isOn(clicked)) {
    // The chosen variant clicked again: it stays chosen.
    clicked->setButtonState(ButtonState_Selected);
    return;
  }
  sibling->setButtonState(ButtonState_Normal);
  GlobalVar& g = GlobalVar::sharedInstance();
  (spotlight ? g.nLSideSelected_Highlight : g.nLSideSelected_Mask) = code;
  KWZRAnswerButton* main = spotlight ? m_Layout.Button_Highlight : m_Layout.Button_Mask;
  // The images must be changed before showSelectedAgain(), whose change of state is what makes the
  // button draw them.
  main->setImageFamily(imageFamily);
  showSelectedAgain(main);
  spotlight ? m_Overlays.update_HighlightDisplay() : m_Overlays.update_MaskDisplay();
}

void OverlayToolButtons::Button_LSide_Mask_click() {
  variantClicked(false, m_Layout.Button_LSide_Mask, m_Layout.Button_LSide_MaskTransparent, ObjType_Mask, "Mask");
}
void OverlayToolButtons::Button_LSide_MaskTransparent_click() {
  variantClicked(false, m_Layout.Button_LSide_MaskTransparent, m_Layout.Button_LSide_Mask, ObjType_MaskTransparent,
                 "MaskTransparent");
}
// Passes the transparent code, so changing shape drops a black fill: from
// ObjType_HighlightRectBlack a click here gives ObjType_HighlightCircleTransparent. A click on the
// shape already chosen returns early in variantClicked() and keeps the black.
void OverlayToolButtons::Button_LSide_HighlightCircle_click() {
  variantClicked(true, m_Layout.Button_LSide_HighlightCircle, m_Layout.Button_LSide_Highlight,
                 ObjType_HighlightCircleTransparent, "HighlightCircle");
}
void OverlayToolButtons::Button_LSide_Highlight_click() {
  variantClicked(true, m_Layout.Button_LSide_Highlight, m_Layout.Button_LSide_HighlightCircle,
                 ObjType_HighlightRectTransparent, "Highlight");
}

// Acts on whichever overlay is on and does nothing when neither is. For the mask, black is a
// variant of its own, so the variant buttons and the main button's images change too.
void OverlayToolButtons::Button_AdjBlack_Visualizer_click() {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();
  if (g.isLSideSelected_Mask.load()) {
    l.View_LSide_MaskExpand->hide();
    showMaskVariant(ObjType_Mask);
    g.nLSideSelected_Mask = ObjType_Mask;
    l.Button_Mask->setImageFamily("Mask");
    showSelectedAgain(l.Button_Mask);
    m_Overlays.update_MaskDisplay();
  } else if (g.isLSideSelected_Highlight.load()) {
    l.View_LSide_HighlightExpand->hide();
    // The shape is kept and only the fill changes, so no button has to be relit. A code that is
    // already black matches neither test and stays.
    const long code = g.nLSideSelected_Highlight.load();
    if (code == ObjType_HighlightCircleTransparent) g.nLSideSelected_Highlight = ObjType_HighlightCircleBlack;
    if (code == ObjType_HighlightRectTransparent) g.nLSideSelected_Highlight = ObjType_HighlightRectBlack;
    m_Overlays.update_HighlightDisplay();
  }
}

// The counterpart of the black control: ObjType_HighlightRectBlack becomes
// ObjType_HighlightRectTransparent, and a mask becomes ObjType_MaskTransparent.
void OverlayToolButtons::Button_AdjTransparent_Visualizer_click() {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();
  if (g.isLSideSelected_Mask.load()) {
    l.View_LSide_MaskExpand->hide();
    showMaskVariant(ObjType_MaskTransparent);
    g.nLSideSelected_Mask = ObjType_MaskTransparent;
    l.Button_Mask->setImageFamily("MaskTransparent");
    showSelectedAgain(l.Button_Mask);
    m_Overlays.update_MaskDisplay();
  } else if (g.isLSideSelected_Highlight.load()) {
    l.View_LSide_HighlightExpand->hide();
    const long code = g.nLSideSelected_Highlight.load();
    if (code == ObjType_HighlightCircleBlack) g.nLSideSelected_Highlight = ObjType_HighlightCircleTransparent;
    if (code == ObjType_HighlightRectBlack) g.nLSideSelected_Highlight = ObjType_HighlightRectTransparent;
    m_Overlays.update_HighlightDisplay();
  }
}

// Picks the overlay by its flag, so with none on the click changes nothing and no tool is
// unlocked.
void OverlayToolButtons::Button_AdjCancel_Visualizer_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (g.isLSideSelected_Mask.load()) switchOffMask();
  else if (g.isLSideSelected_Highlight.load()) switchOffHighlight();
}
