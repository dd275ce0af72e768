#pragma once
#include <QWidget>

class QPainter;

namespace platform {

// Draws the view's style-sheet background and border. Qt draws no background for a view that
// paints opaque, so such a view draws its own with this first.
void drawStyledBackground(QWidget& view, QPainter& painter);

// A plain view whose style-sheet background covers it wholly (square, not translucent). It
// paints opaque, so what changes beneath it is not repainted where it lies, and it is not
// repainted for a change beneath it. (A style sheet turns a view's background filling off,
// so filling alone would not make it count as opaque.)
class OpaqueView : public QWidget {
  Q_OBJECT
 public:
  explicit OpaqueView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
