#pragma once
// Owns: what the Mask and Spotlight tool buttons, their variant buttons and the four adjust
// controls beside the box do. While an overlay is on every other tool is off and locked.
// Threads: main thread.

class DrawingController;
class KWZRAnswerButton;
class LayoutController;
class LeftToolPanelController;
class OverlayController;

class OverlayToolButtons {
 public:
  OverlayToolButtons(LayoutController& layout, LeftToolPanelController& panel, DrawingController& drawing,
                     OverlayController& overlays);
  OverlayToolButtons(const OverlayToolButtons&) = delete;
  OverlayToolButtons& operator=(const OverlayToolButtons&) = delete;

  // At the main view's load, after the layout's set-up.
  void connectActions();

  void Button_Mask_click();
  void Button_Highlight_click();
  void Button_LSide_Mask_click();
  void Button_LSide_MaskTransparent_click();
  void Button_LSide_HighlightCircle_click();
  void Button_LSide_Highlight_click();
  void Button_AdjBlack_Visualizer_click();
  void Button_AdjTransparent_Visualizer_click();
  void Button_AdjCancel_Visualizer_click();
  // Switches an overlay that is on off (the record mode's switch-off); nothing when none is.
  void switchOffMask();
  void switchOffHighlight();

 private:
  // Every tool but the overlay that stays on is enabled (true) or disabled, with the swatches.
  void setOtherToolsEnabled(KWZRAnswerButton* overlayButton, bool enabled);
  void variantClicked(bool spotlight, KWZRAnswerButton* clicked, KWZRAnswerButton* sibling, long code,
                      const char* imageFamily);
  void showMaskVariant(long code);

  LayoutController& m_Layout;
  LeftToolPanelController& m_Panel;
  DrawingController& m_Drawing;
  OverlayController& m_Overlays;
};
