// Costs of drawing with the mouse on the canvas of a large picture (2920 x 1780): one live pen
// drag step, the full redraw of 50 strokes and 50 shapes that every commit runs (from scratch,
// and after appending one object), and one disappearing-ink tick with 10 fading strokes. Each
// includes making the displayable image of the layer, as the view is given it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/DisappearingInk.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

const cv::Size kCanvas(2920, 1780);
constexpr int kSegments = 5000;
const PaintColor kRed{0.9, 0.15, 0.15, 1};

ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = kCanvas.width;
  v.canvasH = kCanvas.height;
  return v;
}

// One mouse event every 8 pixels along a wave: a hand-drawn-looking stroke.
std::vector<MyPenPos_4CV> wave(int points, int row) {
  std::vector<MyPenPos_4CV> stroke;
  for (int i = 0; i < points; ++i)
    stroke.push_back({600 + i * 8, row + static_cast<int>(120 * std::sin(i * 0.08))});
  return stroke;
}

MyPaintObjRef penStroke(int points, int row) {
  auto stroke = makePenObj(view(), ObjType_SmoothPen, 6, kRed, {});
  stroke->arrayPen = wave(points, row);
  return stroke;
}

MyPaintObjRef shape(long kind, int i) {
  const double x = 700 + (i % 10) * 150, y = 500 + (i / 10) * 150;
  auto s = makeShapeObj(view(), kind, 6, kRed, {x, y}, true);
  s->point_MouseUp = {x + 120, y + 90};
  s->isPainted = true;
  deriveShapeGeometry(*s, {});
  return s;
}

AnnotationState::PaintObjList page() {
  AnnotationState::PaintObjList objs;
  for (int i = 0; i < 50; ++i) {
    objs.push_back(penStroke(150, 400 + i * 20));
    objs.push_back(shape(ObjType_SquareLine + i % 10, i));
  }
  return objs;
}

// The layer as its view shows it.
void show(const cv::Mat& layer) {
  QImage image = layerImage(layer);
  benchmark::DoNotOptimize(image.constBits());
}

// range(0): points in the stroke so far; range(1): line thickness.
void BM_LivePenDragStep(benchmark::State& state) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  CatmullRomSpline spline;
  const auto stroke = penStroke(static_cast<int>(state.range(0)), 890);
  stroke->nThickness = static_cast<int>(state.range(1));
  for (auto _ : state) {
    reuse.clearForDrawing(layer, kCanvas);
    drawPenStroke(layer, *stroke, spline, kSegments);
    reuse.drewWithin(splineStrokeBounds(spline, kSegments, stroke->nThickness));
    show(layer);
  }
}
BENCHMARK(BM_LivePenDragStep)->Args({50, 6})->Args({250, 6})->Args({250, 33})->Unit(benchmark::kMillisecond);

void BM_FullRedrawFromScratch(benchmark::State& state) {
  const auto objs = page();
  CatmullRomSpline spline;
  Point2D previous;
  for (auto _ : state) {
    CommittedLayerRedraw redraw;
    cv::Mat layer;
    redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
    show(layer);
  }
}
BENCHMARK(BM_FullRedrawFromScratch)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterAppendingOneStroke(benchmark::State& state) {
  auto objs = page();
  CommittedLayerRedraw redraw;
  cv::Mat layer;
  CatmullRomSpline spline;
  Point2D previous;
  redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
  for (auto _ : state) {
    objs.push_back(penStroke(150, 900));
    redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
    show(layer);
  }
}
BENCHMARK(BM_RedrawAfterAppendingOneStroke)->Unit(benchmark::kMillisecond);

void BM_InkTickTenStrokes(benchmark::State& state) {
  CatmullRomSpline spline;
  PaintingLayerReuse reuse;
  cv::Mat layer;
  for (auto _ : state) {
    state.PauseTiming();
    AnnotationState::PaintObjList fading;
    for (int s = 0; s < 10; ++s) {
      const auto points = wave(60, 300 + s * 120);
      for (std::size_t i = 0; i < points.size(); ++i) {
        const PenEvent event = i == 0 ? PenEvent::MouseDown
                               : i + 1 == points.size() ? PenEvent::MouseUp
                                                       : PenEvent::MouseDragged;
        fading.push_back(makeDisappearInkSample(view(), 6, kRed, event, {}, points[i].x,
                                                points[i].y, 0));
      }
    }
    state.ResumeTiming();
    reuse.clearForDrawing(layer, kCanvas);
    fadeDisappearInk(fading);
    drawFadingInk(layer, fading, spline, kSegments);
    reuse.drewWithin(cv::Rect(cv::Point(0, 0), kCanvas));
    show(layer);
  }
}
BENCHMARK(BM_InkTickTenStrokes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
