#pragma once
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <memory>
#include <vector>

// A paint device that keeps no pixels but writes down how it is painted on: each image with the
// clip it was drawn under and the smoothing it was drawn with, and how many other drawing calls
// (fills, outlines, paths) came. A widget's render() onto it shows how its paint event draws:
// whether a picture is copied as it is (one rectangle of clip, no smoothing) or goes through the
// painter's general path.
class PaintRecorder : public QPaintDevice {
 public:
  struct ImageDraw {
    QRectF target;  // in device pixels, as is the clip
    QRegion clip;   // the painter's clip within the paint's region
    bool smoothed = false;
    bool antialiased = false;
  };

  explicit PaintRecorder(QSize size);
  ~PaintRecorder() override;

  QPaintEngine* paintEngine() const override;
  const std::vector<ImageDraw>& images() const;
  int otherDraws() const;
  void clear();

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine;
  QSize size_;
  std::unique_ptr<Engine> engine_;
};
