#pragma once
#include <QColor>
#include <QWidget>

namespace platform {

// Holds one colour and shows it as a swatch.
class ColorWell : public QWidget {
  Q_OBJECT
 public:
  explicit ColorWell(QWidget* parent = nullptr);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_{Qt::red};
};

}  // namespace platform
