#pragma once
#include <QWidget>

#include "platform/ui/Image.h"

namespace platform {

// Shows one image. Layer views show theirs one pixel per point from the top-left corner;
// icon views scale theirs down, keeping its proportions, and centre it.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  enum class Scaling { None, ProportionallyDown };

  explicit ImageView(QWidget* parent = nullptr, Scaling scaling = Scaling::ProportionallyDown);

  void setImage(Image image);
  const Image& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Image image_;
  Scaling scaling_;
};

}  // namespace platform
