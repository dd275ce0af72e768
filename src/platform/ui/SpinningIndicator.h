#pragma once
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform {

// A spinning progress indicator. Its spokes are painted in one colour (the tint that a colour
// filter would give every pixel) with the alpha of their place in the turn.
class SpinningIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit SpinningIndicator(QWidget* parent = nullptr);

  void setTint(const QColor& color);
  QColor tint() const { return tint_; }
  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  QColor tint_{Qt::darkGray};
  int step_ = 0;
};

}  // namespace platform
