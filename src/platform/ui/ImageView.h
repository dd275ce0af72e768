#pragma once
#include <QRegion>
#include <QWidget>

#include "platform/ui/Image.h"

namespace platform {

// Shows one image. Layer views show theirs one pixel per point from the top-left corner;
// icon views scale theirs down, keeping its proportions, and centre it. A layer view whose
// image is fully transparent stays hidden, so nothing is composited for it over every frame of
// what lies beneath; it shows again (if it was meant to be shown) when its image has pixels.
// A view set to paint opaque draws its style-sheet background itself, where an opaque
// bitmap does not cover it.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  enum class Scaling { None, ProportionallyDown };

  explicit ImageView(QWidget* parent = nullptr, Scaling scaling = Scaling::ProportionallyDown);

  void setImage(Image image);
  // The same, for a bitmap that differs from the one whose bitmapKey() is `changedSince` only
  // within `changed` (pixels of the bitmap): while the view shows that one, it repaints no more
  // than `changed`, so a small change to a large layer costs what it changed.
  void setImage(Image image, const QRegion& changed, qint64 changedSince);
  const Image& image() const { return image_; }
  // Whether the view stays hidden because its image shows nothing.
  bool hiddenWhileClear() const { return clear_; }

  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the image is drawn: from the top-left corner at its size, or scaled down to fit and
  // centred.
  QRectF imageRect() const;

  Image image_;
  Scaling scaling_;
  bool clear_ = false;
  bool wantsVisible_ = true;
};

}  // namespace platform
