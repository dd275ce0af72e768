/*
 * Takes in a QPainter's calls through a paint engine that draws nothing: an image call is appended
 * to a list with its target, clip and render hints, while a pixmap, path or polygon call only
 * raises a counter. The device hands the painter the same engine for as long as it lives, and its
 * accessors read that engine's fields, so records of successive paintings pile up until clear() is
 * called.
 */
#include "support/PaintRecorder.h"

#include <QPaintEngine>
#include <QPainterPath>

class PaintRecorder::Engine : public QPaintEngine {
 public:
  // QPainter emulates features an engine does not claim, which would turn draws into other calls.
  // With all claimed they arrive as made, and drawImage has to apply the transform itself.
  Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState&) override {}

  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    // In device pixels: the painter's clip, within the paint's region.
    const QPainter& p = *painter();
    // Without a clip, a square of 1048576 pixels a side from the origin stands for no limit.
    QRegion clip = p.hasClipping() ? p.deviceTransform().map(p.clipRegion()) : QRegion(0, 0, 1 << 20, 1 << 20);
    if (!systemClip().isEmpty()) clip &= systemClip();
    images_.push_back({p.deviceTransform().mapRect(r), clip, p.testRenderHint(QPainter::SmoothPixmapTransform),
                       p.testRenderHint(QPainter::Antialiasing)});
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++others_; }
  void drawPath(const QPainterPath&) override { ++others_; }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++others_; }

  std::vector<ImageDraw> images_;
  int others_ = 0;
};

PaintRecorder::PaintRecorder(QSize size) : size_(size), engine_(std::make_unique<Engine>()) {}

PaintRecorder::~PaintRecorder() = default;

QPaintEngine* PaintRecorder::paintEngine() const { return engine_.get(); }

const std::vector<PaintRecorder::ImageDraw>& PaintRecorder::images() const { return engine_->images_; }

int PaintRecorder::otherDraws() const { return engine_->others_; }

void PaintRecorder::clear() {
  engine_->images_.clear();
  engine_->others_ = 0;
}

int PaintRecorder::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // At 96 dots an inch a pixel is 25.4 / 96 mm, so 960 pixels give 254 mm. Multiplying first
    // keeps the integer division from losing more than the last fraction.
    case PdmWidthMM: return size_.width() * 254 / 960;
    case PdmHeightMM: return size_.height() * 254 / 960;
    case PdmNumColors: return 0;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
  }
  return 0;
}
