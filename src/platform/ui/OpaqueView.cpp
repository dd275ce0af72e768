/*
 * Paints a widget's background by handing its style-sheet look to the current style, for a view
 * that declares itself opaque and so must fill its own area when painted.
 */
#include "platform/ui/OpaqueView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace platform {

void drawStyledBackground(QWidget& view, QPainter& painter) {
  QStyleOption option;
  option.initFrom(&view);
  view.style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, &view);
}

OpaqueView::OpaqueView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_StyledBackground);
}

void OpaqueView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawStyledBackground(*this, painter);
}

}  // namespace platform
