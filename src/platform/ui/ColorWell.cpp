/*
 * Fills the whole widget with one colour; setting a colour schedules the repaint that shows it.
 */
#include "platform/ui/ColorWell.h"

#include <QPainter>

namespace platform {

ColorWell::ColorWell(QWidget* parent) : QWidget(parent) {}

void ColorWell::setColor(const QColor& color) {
  color_ = color;
  update();
}

void ColorWell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
}

}  // namespace platform
