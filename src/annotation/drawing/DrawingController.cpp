// The drawing controller's life and ink timer, what it reads of the colour well, and the cursor it
// sets on the main view.
#include "annotation/drawing/DrawingController.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>

#include "platform/ui/ColorWell.h"

DrawingController::DrawingController(DrawingViews views, DrawingHost& host) : m_Views(views), m_Host(host) {}

void DrawingController::startDisappearInkTimer(QWidget* owner) {
  timerDisappearInk = new QTimer(owner);
  timerDisappearInk->setInterval(200);
  QObject::connect(timerDisappearInk, &QTimer::timeout, owner, [this] { timer_ProcessingDisappearInk(); });
  timerDisappearInk->start();
}

PaintColor DrawingController::wellPaintColor() const {
  // The components as the well gives them, with no colour-space conversion.
  const QColor color = m_Views.ColorWell_ColorOption->color().toRgb();
  return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

void DrawingController::setPointerCursor(PointerCursor cursor) {
  QWidget* view = m_Views.mainView;
  if (!view) return;
  switch (cursor) {
    case PointerCursor::Unchanged: return;
    case PointerCursor::Arrow: view->setCursor(Qt::ArrowCursor); return;
    case PointerCursor::OpenHand: view->setCursor(Qt::OpenHandCursor); return;
    case PointerCursor::ClosedHand: view->setCursor(Qt::ClosedHandCursor); return;
    case PointerCursor::Crosshair: view->setCursor(Qt::CrossCursor); return;
  }
}
