// The colour button with its colour panel, and Clear All.
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "annotation/drawing/DrawingController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"

namespace {

// Gives the translated text for a key as a QString, since the message box takes QString and
// localizedString() does not return one.
QString localized(const char* key) { return QString::fromStdString(platform::localizedString(key)); }

// Builds the style sheet text for the two swatch labels. Red, green and blue are whole numbers
// from 0 to 255, but opacity is a fraction with three decimals: red at alpha 128 gives "rgba(255,
// 0, 0, 0.502)". Without an L in %4 the decimal mark stays a point in every locale.
QString swatchStyle(const QColor& color) {
  return QStringLiteral("background: rgba(%1, %2, %3, %4); border: 1px solid white;")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alphaF(), 0, 'f', 3);
}

}  // namespace

void LeftToolPanelController::Button_ColorOption_click() {
  // No tool is kept, yet a grid other than "None" stays drawn, because switchOffTools() clears
  // only an empty grid choice.
  switchOffTools(std::nullopt);
  if (!m_ColorPanel) {
    // One panel for the view's life; it stays open beside the picture while the user draws.
    m_ColorPanel = new QColorDialog(m_Layout.View_LSide->window());
    // There is no OK to wait for: each change reaches changedColor() at once through
    // currentColorChanged.
    m_ColorPanel->setOption(QColorDialog::NoButtons);
    m_ColorPanel->setOption(QColorDialog::DontUseNativeDialog);
    m_ColorPanel->setModal(false);
    QObject::connect(m_ColorPanel, &QColorDialog::currentColorChanged, m_ColorPanel,
                     [this](const QColor& color) { changedColor(color); });
  }
  // Set on every click, not just at creation, so a changed ignoresAlpha() takes effect the next
  // time the panel is opened.
  m_ColorPanel->setOption(QColorDialog::ShowAlphaChannel, !platform::ColorPanel::ignoresAlpha());
  {
    // Handing the panel the current colour is not a choice of the user's.
    const QSignalBlocker blocker(m_ColorPanel);
    m_ColorPanel->setCurrentColor(m_Layout.ColorWell_ColorOption->color());
  }
  m_ColorPanel->show();
  // show() does nothing for a panel that is already open, so these two calls bring it back to the
  // front.
  m_ColorPanel->raise();
  m_ColorPanel->activateWindow();
}

void LeftToolPanelController::changedColor(const QColor& color) {
  // Kept as floating-point components, opacity included.
  const QColor rgb = color.toRgb();
  m_Layout.ColorWell_ColorOption->setColor(QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()));
  // Read back from the well, so both swatches show the colour that is stored there.
  const QString style = swatchStyle(m_Layout.ColorWell_ColorOption->color());
  m_Layout.TextField_ColorOptionL1->setStyleSheet(style);
  m_Layout.TextField_ColorOptionL2->setStyleSheet(style);
}

bool LeftToolPanelController::askClearAll() {
  // When the confirmClearAll callback is set, its answer replaces the message box.
  if (confirmClearAll) return confirmClearAll();
  QMessageBox alert(QMessageBox::Warning, localized("Annotation!"),
                    localized("Annotation!"), QMessageBox::NoButton, m_Layout.View_LSide->window());
  alert.setInformativeText(localized("Do you really want to clear all of your annotations?"));
  QPushButton* clear = alert.addButton(localized("Clear All"), QMessageBox::AcceptRole);
  alert.addButton(localized("Cancel"), QMessageBox::RejectRole);
  alert.setWindowModality(Qt::ApplicationModal);
  alert.exec();
  // Only the Clear All button counts as consent; leaving the box with Escape gives false.
  return alert.clickedButton() == clear;
}

void LeftToolPanelController::Button_ClearAll_click() {
  // Runs before the question, so the tools are off even when the user cancels.
  switchOffTools(std::nullopt);
  if (!askClearAll()) return;
  AnnotationState& a = m_Drawing.annotation;
  // Each list is emptied before its layer is redrawn, otherwise the old objects would be painted
  // again.
  a.arrayDisappearInkObjs.clear();
  m_Drawing.draw_Clear_DisappearingInk_DisappearInkLayer();
  a.arrayPaintObjs.clear();
  m_Drawing.draw_AllPaintObjs();
  m_Drawing.draw_Clear_myPaintingObj();
}
