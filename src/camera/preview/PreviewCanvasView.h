#pragma once
#include <QImage>
#include <QWidget>
#include <opencv2/core.hpp>

#include "camera/preview/PreviewGeometry.h"

// What the render task hands the main thread for one frame: the turned picture, already
// scaled when it is shown smaller than taken, and the canvas it lies on.
struct PreviewPicture {
  QImage image;
  CanvasGeometry canvas;
};

// The preview's document view: a canvas-size widget that paints the black margin and the
// picture at its place, only where it is exposed. The canvas is never composed as one bitmap,
// so a deep zoom costs the visible part of the clip view, not the whole canvas, per paint.
class PreviewCanvasView : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewCanvasView(QWidget* parent = nullptr);

  // Main thread. Repaints the picture's area, or everything when the canvas changed.
  void setPicture(PreviewPicture picture);
  const PreviewPicture& picture() const { return picture_; }

  // Where the picture lies in the widget (origin top-left): the canvas rectangle of the whole
  // pixels of the picture, turned downwards.
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PreviewPicture picture_;
  cv::Mat enlarged_;  // the last enlarged part, its buffer reused by the next paint
};
