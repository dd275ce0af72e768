/*
 * Draws a ring of fading spokes that a timer turns one place at a time. Each tick advances step_,
 * and paintEvent derives every spoke's alpha from it.
 */
#include "platform/ui/SpinningIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace platform {
namespace {
constexpr int kSpokes = 12;
}

SpinningIndicator::SpinningIndicator(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Wraps from 11 to 0, so a full turn takes 12 ticks of 80 ms, 960 ms.
    step_ = (step_ + 1) % kSpokes;
    if (isVisible()) update();
  });
}

void SpinningIndicator::setTint(const QColor& color) {
  tint_ = color;
  update();
}

void SpinningIndicator::startAnimation() { timer_.start(); }
void SpinningIndicator::stopAnimation() { timer_.stop(); }

void SpinningIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  const double inner = side * 0.22;
  const double outer = side * 0.46;
  const double thickness = std::max(2.0, side * 0.08);
  for (int i = 0; i < kSpokes; ++i) {
    // The newest spoke is opaque; those behind it fade.
    const int age = (step_ - i + kSpokes) % kSpokes;
    QColor color = tint_;
    // Age 3 gives 0.75; age 11 would give about 0.08 and is raised to 0.15, so the oldest spoke
    // stays visible.
    color.setAlphaF(std::max(0.15, 1.0 - age / double(kSpokes)));
    painter.save();
    painter.rotate(i * 360.0 / kSpokes);
    QPainterPath spoke;
    // Points up from the centre; the rotation puts it in place.
    spoke.addRoundedRect(QRectF(-thickness / 2, -outer, thickness, outer - inner), thickness / 2, thickness / 2);
    painter.fillPath(spoke, color);
    painter.restore();
  }
}

}  // namespace platform
