// The panel's one-time set-up and the wiring of its buttons to their actions.
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/MainViewLayoutMetrics.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/ToolOptions.h"

namespace {

QString localized(const char* key) { return QString::fromStdString(platform::localizedString(key)); }

// Toggles and option buttons pass true and keep a selected state; plain push buttons pass false.
void setFlags(KWZRAnswerButton* button, bool canSelected) {
  button->setCanSelected(canSelected);
  button->setHasBorder(false);
}

}  // namespace

LeftToolPanelController::LeftToolPanelController(LayoutController& layout, DrawingController& drawing,
                                                 CaptureController& capture)
    : m_Layout(layout), m_Drawing(drawing), m_Capture(capture) {
  // Wiring happens at construction, so the layout must already have created the buttons, sliders
  // and combo box used there.
  connectActions();
}

LeftToolPanelController::~LeftToolPanelController() = default;

// Button_Mask, Button_Highlight and their variants are left out here, as OverlayToolButtons wires
// them. The actions hold a plain pointer to this controller, so it must be alive whenever one of
// them runs.
void LeftToolPanelController::connectActions() {
  LayoutController& l = m_Layout;
  l.Button_PIP->setAction([this] { Button_LSide_PIP_click(); });
  l.Button_LSide_ArrowLeft->setAction([this] { Button_LSide_ArrowLeft_click(); });
  l.Button_LSide_ArrowRight->setAction([this] { Button_LSide_ArrowRight_click(); });
  l.Button_GridLines->setAction([this] { Button_GridLines_click(); });
  l.Button_Select->setAction([this] { Button_Select_click(); });
  l.Button_Move->setAction([this] { Button_Move_click(); });
  l.Button_Shape->setAction([this] { Button_Shape_click(); });
  l.Button_Pen->setAction([this] { Button_Pen_click(); });
  l.Button_Eraser->setAction([this] { Button_Eraser_click(); });
  l.Button_LineOption->setAction([this] { Button_LineOption_click(); });
  l.Button_ColorOption->setAction([this] { Button_ColorOption_click(); });
  l.Button_Text->setAction([this] { Button_Text_click(); });
  l.Button_ClearAll->setAction([this] { Button_ClearAll_click(); });
  // The option is captured by value on purpose: the array is a temporary that is gone after the
  // loop, and a reference into it would dangle at the first click.
  for (const ToolOption& option : shapeOptions(l))
    option.button->setAction([this, option] { shapeOptionClicked(option.button, option.code); });
  for (const ToolOption& option : penOptions(l))
    option.button->setAction([this, option] { penOptionClicked(option.button, option.code); });
  for (const ToolOption& option : gridOptions(l))
    option.button->setAction([this, option] { gridOptionClicked(option.button, option.code); });
  // activated comes only from the user's choice, so filling the list and setting its index during
  // set-up does not call the handler. QOverload picks the int form where the signal has more than
  // one.
  QObject::connect(l.PopUpButton_LSide_Pen_DisappearInk, QOverload<int>::of(&QComboBox::activated), l.View_LSide,
                   [this](int) { PopUpButton_LSide_Pen_DisappearInk_click(); });
  // Unlike activated, valueChanged also fires when code moves the slider. The panel is the context
  // object, so these connections end with it.
  QObject::connect(l.Slider_LSide_Eraser, &QSlider::valueChanged, l.View_LSide, [this](int) { valueChanged_LSide_Eraser(); });
  QObject::connect(l.Slider_LSide_LineOption, &QSlider::valueChanged, l.View_LSide,
                   [this](int) { valueChanged_LSide_LineOption(); });
}

// Brings the widgets in line with the values held in GlobalVar. It reads those values and does not
// write them, so a stored choice survives the set-up.
void LeftToolPanelController::initializeUI_View_LSide() {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();

  setFlags(l.Button_DeviceDisconnect, false);
  setFlags(l.Button_DeviceConnect, false);
  // The panel starts in the disconnected look, with an empty picture for the connected device.
  l.Button_DeviceDisconnect->show();
  l.Button_DeviceConnect->hide();
  l.ImageView_DeviceConnect->setImage(platform::Image());

  for (KWZRAnswerButton* toggle : {l.Button_PIP, l.Button_Mask, l.Button_LSide_Mask, l.Button_LSide_MaskTransparent,
                                   l.Button_Highlight, l.Button_LSide_HighlightCircle, l.Button_LSide_Highlight,
                                   l.Button_GridLines, l.Button_Select, l.Button_Move, l.Button_Shape, l.Button_Pen,
                                   l.Button_Eraser, l.Button_LineOption, l.Button_Text})
    setFlags(toggle, true);
  for (KWZRAnswerButton* push : {l.Button_ColorOption, l.Button_ClearAll}) setFlags(push, false);
  l.View_LSide_MaskExpand->hide();
  l.View_LSide_HighlightExpand->hide();

  // Titles are matched to gridOptions() by position: index 3, "3x3", goes to GridLines_3x3. Both
  // lists must keep the same order and length, or buttons get the wrong title or the index runs
  // past the end.
  static const char* const kGridTitles[] = {"None", "Horizontal", "Vertical", "3x3", "4x4", "8x8", "16x16", "32x32"};
  int index = 0;
  for (const ToolOption& option : gridOptions(l)) {
    setFlags(option.button, true);
    option.button->setTitle(localized(kGridTitles[index++]));
  }
  l.View_LSide_GridLinesExpand->hide();

  for (const ToolOption& option : shapeOptions(l)) setFlags(option.button, true);
  l.View_LSide_ShapeExpand->hide();

  // Also matched by position, here with penOptions(): index 1, "Highlighter Pen", belongs to
  // ObjType_HighlighterPen.
  static const char* const kPenTitles[] = {"Smooth Pen", "Highlighter Pen", "Disappearing Ink"};
  index = 0;
  for (const ToolOption& option : penOptions(l)) {
    setFlags(option.button, true);
    // The leading space sets the title off from what stands to its left.
    option.button->setTitle(QStringLiteral(" %1").arg(localized(kPenTitles[index++])));
  }
  QComboBox* inkTime = l.PopUpButton_LSide_Pen_DisappearInk;
  // Emptied first so that a repeated set-up does not list the times twice.
  inkTime->clear();
  for (const char* item : {"3 Seconds", "5 Seconds", "10 Seconds", "20 Seconds"}) inkTime->addItem(localized(item));
  // The stored value is an index into the items just added, so they must be there first: 0 selects
  // "3 Seconds" and 3 selects "20 Seconds".
  inkTime->setCurrentIndex(static_cast<int>(g.nLSideSelected_Pen_DisappearInk.load()));
  // Only the disappearing-ink pen has a time to choose.
  inkTime->setEnabled(g.nLSideSelected_Pen.load() == ObjType_DisappearInk);
  l.View_LSide_PenExpand->hide();

  // Setting up the sliders is not the user's choice: their actions must not store the range's clamp.
  const QSignalBlocker eraserBlocker(l.Slider_LSide_Eraser);
  // Both blockers last until the end of the method, so they cover the range and value calls for
  // both sliders. The text fields are therefore filled by hand.
  const QSignalBlocker lineBlocker(l.Slider_LSide_LineOption);
  l.Label_LSide_Eraser->setText(localized("Eraser Size"));
  l.TextField_LSide_Eraser->setText(QString::number(g.nLSideSelected_Eraser.load()));
  // The range comes before the value, because a slider clamps a value to the range it has at that
  // moment; Qt's default ends at 99.
  l.Slider_LSide_Eraser->setRange(kSliderMinimum, kSliderMaximum);
  l.Slider_LSide_Eraser->setValue(static_cast<int>(g.nLSideSelected_Eraser.load()));
  l.View_LSide_EraserExpand->hide();
  l.Label_LSide_LineOption->setText(localized("Thickness"));
  l.TextField_LSide_LineOption->setText(QString::number(g.nLSideSelected_LineOption.load()));
  l.Slider_LSide_LineOption->setRange(kSliderMinimum, kSliderMaximum);
  l.Slider_LSide_LineOption->setValue(static_cast<int>(g.nLSideSelected_LineOption.load()));
  l.View_LSide_LineOptionExpand->hide();

  // The column at its start height; a settled resize re-lays it for the real clip view.
  l.placeToolColumn(static_cast<float>(layout::kColumnTopAtStart));

  setFlags(l.Button_LSide_ArrowLeft, false);
  setFlags(l.Button_LSide_ArrowRight, false);
  // The arrows are derived from the panel's real state, so they agree with it whether it starts
  // shown or hidden. isHidden() is right even before the window is first shown, when isVisible()
  // would still be false.
  const bool panelHidden = l.View_LSide->isHidden();
  l.Button_LSide_ArrowLeft->setVisible(!panelHidden);
  l.Button_LSide_ArrowRight->setVisible(panelHidden);
}
